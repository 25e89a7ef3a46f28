#include "filters/printpreview/preview_test_parts.h"

#include <memory>
#include <stdexcept>

#include "host/model/part_content.h"
#include "host/model/resource_parts.h"
#include "host/model/structure_objects.h"
#include "printticket/private_namespaces.h"

namespace xps::previewtest {
namespace {

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (char16_t c : text) narrow.push_back(static_cast<char>(c));  // ASCII only
    return narrow;
}

std::shared_ptr<const host::PartContent> Content(const std::string& bytes) {
    return std::make_shared<host::MemoryContent>(
        std::make_shared<const host::Bytes>(bytes.begin(), bytes.end()));
}

template <class Interface>
CComPtr<Interface> NewPart(host::PartKind kind, const std::string& name, const std::string& contentType,
                           const std::string& content) {
    CComPtr<IUnknown> object =
        host::NewPartObject(kind, name, contentType, Content(content), Compression_Normal);
    CComPtr<Interface> part;
    if (!object || FAILED(object.QueryInterface(&part)) || !part)
        throw std::runtime_error("the host made no part for " + name);
    return part;
}

}  // namespace

std::string PageMarkup(const std::string& body) {
    return "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" "
           "xml:lang=\"en-US\">" +
           body + "</FixedPage>";
}

std::string PageOfSize(size_t bytes) {
    std::string body;
    while (body.size() < bytes)
        body += "<Path Fill=\"#FF000000\" Data=\"M 96,96 L 720,96 720,960 96,960 Z\"/>";
    return PageMarkup(body);
}

CComPtr<IFixedPage> NewPage(const std::string& name, const std::string& markup) {
    return NewPart<IFixedPage>(host::PartKind::FixedPage, name,
                               "application/vnd.ms-package.xps-fixedpage+xml", markup);
}

CComPtr<IPartFont> NewFont(const std::string& name, const std::string& bytes) {
    auto font = NewPart<IPartFont>(host::PartKind::Font, name,
                                   "application/vnd.ms-package.obfuscated-opentype", bytes);
    font->SetFontOptions(Font_Obfusticate);
    return font;
}

CComPtr<IPartImage> NewImage(const std::string& name, const std::string& bytes) {
    return NewPart<IPartImage>(host::PartKind::Image, name, "image/png", bytes);
}

CComPtr<IPartResourceDictionary> NewDictionary(const std::string& name, const std::string& markup) {
    return NewPart<IPartResourceDictionary>(host::PartKind::ResourceDictionary, name,
                                            "application/vnd.ms-package.xps-resourcedictionary+xml",
                                            markup);
}

CComPtr<IPartColorProfile> NewColorProfile(const std::string& name, const std::string& bytes) {
    return NewPart<IPartColorProfile>(host::PartKind::ColorProfile, name,
                                      "application/vnd.ms-color.iccprofile", bytes);
}

CComPtr<IPartPrintTicket> NewTicket(const std::string& name, const std::string& xml) {
    return NewPart<IPartPrintTicket>(host::PartKind::PrintTicket, name,
                                     "application/vnd.ms-printing.printticket+xml", xml);
}

CComPtr<IPartThumbnail> NewThumbnail(const std::string& name, const std::string& bytes) {
    return NewPart<IPartThumbnail>(host::PartKind::Thumbnail, name, "image/png", bytes);
}

CComPtr<IXpsDocument> NewXpsDocument(CComPtr<IPartThumbnail> thumbnail) {
    return host::NewXpsDocument(std::move(thumbnail), {});
}

CComPtr<IFixedDocumentSequence> NewSequence(CComPtr<IPartPrintTicket> ticket) {
    return host::NewFixedDocumentSequence("/FixedDocumentSequence.fdseq", std::move(ticket));
}

CComPtr<IFixedDocument> NewDocument(const std::string& name, CComPtr<IPartPrintTicket> ticket) {
    return host::NewFixedDocument(name, std::move(ticket));
}

std::string TicketXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<psf:PrintTicket xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemaframework\" xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/"
           "printschemakeywords\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:zrdm=\"" +
           Narrow(DevmodeNamespaceUri()) + "\" version=\"1\">" + body + "</psf:PrintTicket>";
}

std::string PreviewFeature(const std::string& option) {
    return "<psf:Feature name=\"zrdm:JobZRdmPrintPreviewForFilter\"><psf:Option name=\"zrdm:" + option +
           "\"/></psf:Feature>";
}

std::string Parameter(const std::string& name, const std::string& value) {
    return "<psf:ParameterInit name=\"zrdm:" + name + "\"><psf:Value xsi:type=\"xsd:string\">" + value +
           "</psf:Value></psf:ParameterInit>";
}

std::string PreviewOnTicket(const std::string& more) {
    return TicketXml(PreviewFeature("ON") + Parameter("ZRdmPrinterJobIDForPreview", "12") + more);
}

std::string OtherFeature() {
    return "<psf:Feature name=\"psk:PageMediaSize\"><psf:Option name=\"psk:ISOA4\"/></psf:Feature>";
}

}  // namespace xps::previewtest
