#include "filters/pattern/pattern_test_parts.h"

#include <memory>
#include <stdexcept>

#include "host/model/part_content.h"
#include "host/model/resource_parts.h"
#include "host/model/structure_objects.h"
#include "printticket/private_namespaces.h"

namespace xps::patterntest {
namespace {

std::shared_ptr<const host::PartContent> Content(const std::string& bytes) {
    return std::make_shared<host::MemoryContent>(std::make_shared<const host::Bytes>(bytes.begin(), bytes.end()));
}

template <class Interface>
CComPtr<Interface> NewPart(host::PartKind kind, const std::string& name, const std::string& contentType,
                           const std::string& content) {
    CComPtr<IUnknown> object = host::NewPartObject(kind, name, contentType, Content(content), Compression_Normal);
    CComPtr<Interface> part;
    if (!object || FAILED(object.QueryInterface(&part)) || !part)
        throw std::runtime_error("the host made no part for " + name);
    return part;
}

}  // namespace

std::string PageMarkup(const std::string& body) {
    return std::string("<FixedPage xmlns=\"") + kXpsNamespace + "\" xmlns:x=\"" + kKeyNamespace +
           "\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\">" + body + "</FixedPage>";
}

std::string DictionaryMarkup(const std::string& body) {
    return std::string("<ResourceDictionary xmlns=\"") + kXpsNamespace + "\" xmlns:x=\"" + kKeyNamespace + "\">" +
           body + "</ResourceDictionary>";
}

std::string ImageBrushPath(const std::string& imageSource, const std::string& tileMode,
                           const std::string& viewport) {
    std::string brush = "<ImageBrush ImageSource=\"" + imageSource + "\"";
    if (!tileMode.empty()) brush += " TileMode=\"" + tileMode + "\"";
    brush += " Viewbox=\"0,0,8,8\" ViewboxUnits=\"Absolute\" ViewportUnits=\"Absolute\"";
    if (!viewport.empty()) brush += " Viewport=\"" + viewport + "\"";
    brush += "/>";
    return "<Path Data=\"M 0,0 L 384,0 384,384 0,384 Z\"><Path.Fill>" + brush + "</Path.Fill></Path>";
}

CComPtr<IFixedPage> NewPage(const std::string& name, const std::string& markup) {
    return NewPart<IFixedPage>(host::PartKind::FixedPage, name, "application/vnd.ms-package.xps-fixedpage+xml",
                               markup);
}

CComPtr<IPartResourceDictionary> NewDictionary(const std::string& name, const std::string& markup) {
    return NewPart<IPartResourceDictionary>(host::PartKind::ResourceDictionary, name,
                                            "application/vnd.ms-package.xps-resourcedictionary+xml", markup);
}

CComPtr<IPartImage> NewImage(const std::string& name, const std::string& contentType, const std::string& bytes) {
    return NewPart<IPartImage>(host::PartKind::Image, name, contentType, bytes);
}

CComPtr<IPartPrintTicket> NewTicket(const std::string& name, const std::string& xml) {
    return NewPart<IPartPrintTicket>(host::PartKind::PrintTicket, name, "application/vnd.ms-printing.printticket+xml",
                                     xml);
}

CComPtr<IXpsDocument> NewXpsDocument() { return host::NewXpsDocument(nullptr, {}); }

CComPtr<IFixedDocumentSequence> NewSequence(CComPtr<IPartPrintTicket> ticket) {
    return host::NewFixedDocumentSequence("/FixedDocumentSequence.fdseq", std::move(ticket));
}

CComPtr<IFixedDocument> NewDocument(const std::string& name) { return host::NewFixedDocument(name, nullptr); }

void Attach(IFixedPage* page, IUnknown* resource) {
    if (FAILED(page->SetPagePart(resource))) throw std::runtime_error("the page refused a resource");
}

std::string ReadPart(IPartBase* part) {
    CComPtr<IPrintReadStream> stream;
    if (FAILED(part->GetStream(&stream)) || !stream) throw std::runtime_error("the part has no stream");
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ULONG read = 0;
        BOOL end = FALSE;
        if (FAILED(stream->ReadBytes(buffer, sizeof buffer, &read, &end))) throw std::runtime_error("read failed");
        bytes.append(buffer, read);
        if (read == 0 || end) break;
    }
    return bytes;
}

std::string PartName(IPartBase* part) {
    BSTR uri = nullptr;
    if (FAILED(part->GetUri(&uri))) throw std::runtime_error("the part has no name");
    std::string name = Narrow(std::u16string(uri, SysStringLen(uri)));
    SysFreeString(uri);
    return name;
}

std::string ResourceNames(IFixedPage* page) {
    CComPtr<IXpsPartIterator> iterator;
    if (FAILED(page->GetXpsPartIterator(&iterator)) || !iterator) throw std::runtime_error("no iterator");
    std::string names;
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next()) {
        BSTR uri = nullptr;
        CComPtr<IUnknown> part;
        if (FAILED(iterator->Current(&uri, &part))) throw std::runtime_error("no current part");
        names += Narrow(std::u16string(uri, SysStringLen(uri))) + "\n";
        SysFreeString(uri);
    }
    return names;
}

std::string TicketXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemaframework\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemakeywords\" xmlns:zrdm=\"" +
           Narrow(DevmodeNamespaceUri()) + "\" version=\"1\">" + body + "</psf:PrintTicket>";
}

std::string PatternFeature(const std::string& option) {
    return "<psf:Feature name=\"zrdm:JobZRdmPrintQualityPattern\"><psf:Option name=\"zrdm:" + option +
           "\"/></psf:Feature>";
}

bool IsPatternDictionaryName(const std::string& name, const std::string& folder) {
    const std::string prefix = folder + "ZRPattern_RD_";
    const std::string suffix = ".xml";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // Three numbers (the first two may be negative) between underscores.
    const std::string numbers = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    int fields = 1;
    bool digit = false;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const char c = numbers[i];
        if (c == '_') {
            if (!digit) return false;
            ++fields;
            digit = false;
        } else if (c == '-' && (i == 0 || numbers[i - 1] == '_') && fields < 3) {
            continue;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return fields == 3 && digit;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t c : text) narrow.push_back(static_cast<char>(c));
    return narrow;
}

}  // namespace xps::patterntest
