#include "filters/layout/page_part_builder.h"

#include <cmath>
#include <vector>

#include "filters/layout/page_composer.h"
#include "filters/layout/page_copy_handlers.h"
#include "filters/layout/resource_copier.h"
#include "framework/write_stream_closer.h"
#include "framework/heap_text.h"
#include "framework/return_if_failed.h"
#include "framework/stream_writers.h"
#include "framework/xd_exception.h"
#include "printticket/private_namespaces.h"
#include "printticket/schema_namespaces.h"
#include "printticket/ticket_documents.h"

namespace xps {
namespace {

bool IsEmptyName(const WCHAR* name) { return !name || !*name; }

}  // namespace

HRESULT WriteMarkupText(IPrintWriteStream* stream, const std::u16string& text) {
    ScopedHeapText markup;
    AssignText(markup.Get(), text.c_str());
    return WriteUtf8ToPrintStream(&markup.Get(), stream);
}

std::u16string BlankPageXml(double width, double height) {
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
           u"xml:lang=\"und\" Width=\"" +
           NumberText(width) + u"\" Height=\"" + NumberText(height) + u"\"></FixedPage>";
}

std::u16string EmptyPageTicketXml() {
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?><psf:PrintTicket xmlns:psf=\"" +
           std::u16string(kPrintSchemaFrameworkUri) +
           u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           u"xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" version=\"1\" xmlns:psk=\"" +
           std::u16string(kPrintSchemaKeywordsUri) + u"\" xmlns:zrdm=\"" + DevmodeNamespaceUri() +
           u"\" xmlns:zr=\"" + VelmoraNamespaceUri() + u"\"></psf:PrintTicket>";
}

HRESULT LoadEmptyPageTicket(IXMLDOMDocument2** ticket) {
    if (!ticket) return E_POINTER;
    *ticket = nullptr;
    CComPtr<IXMLDOMDocument2> document;
    RETURN_IF_FAILED(CreateTicketDocument(&document));
    const std::u16string xml = EmptyPageTicketXml();
    BSTR text = SysAllocStringLen(xml.data(), static_cast<UINT>(xml.size()));
    if (!text) return E_OUTOFMEMORY;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    const HRESULT hr = document->loadXML(text, &loaded);
    SysFreeString(text);
    RETURN_IF_FAILED(hr);
    if (loaded != VARIANT_TRUE) return E_FAIL;
    *ticket = document.Detach();
    return S_OK;
}

PagePartBuilder::PagePartBuilder(IXpsDocumentConsumer* consumer) : consumer_(consumer) {
    if (!consumer_) ThrowHResult(E_POINTER);
    consumer_->AddRef();
}

PagePartBuilder::~PagePartBuilder() { consumer_->Release(); }

HRESULT PagePartBuilder::NewPart(const WCHAR* name, REFIID iid, void** part, IPrintWriteStream** stream) {
    RETURN_IF_FAILED(consumer_->GetNewEmptyPart(name, iid, part, stream));
    if (!*part || !*stream) {
        if (*part) static_cast<IUnknown*>(*part)->Release();
        if (*stream) (*stream)->Release();
        *part = nullptr;
        *stream = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT PagePartBuilder::CreatePagePart(const WCHAR* name, IFixedPage** page, IPrintWriteStream** stream) {
    if (!page || !stream) return E_POINTER;
    *page = nullptr;
    *stream = nullptr;
    if (IsEmptyName(name)) return E_INVALIDARG;
    return NewPart(name, IID_IFixedPage, reinterpret_cast<void**>(page), stream);
}

HRESULT PagePartBuilder::CreateBlankPage(double width, double height, const WCHAR* name, IFixedPage** page) {
    if (!page) return E_POINTER;
    *page = nullptr;
    if (IsEmptyName(name)) return E_INVALIDARG;
    if (!std::isfinite(width) || !std::isfinite(height)) return E_INVALIDARG;
    CComPtr<IFixedPage> created;
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(NewPart(name, IID_IFixedPage, reinterpret_cast<void**>(&created), &stream));
    {
        const WriteStreamCloser closer(stream);
        RETURN_IF_FAILED(WriteMarkupText(stream, BlankPageXml(width, height)));
    }
    *page = created.Detach();
    return S_OK;
}

HRESULT PagePartBuilder::CreatePageShell(LONG orientation, IFixedPage* source, const WCHAR* name,
                                         IFixedPage** page, bool applyOrientation) {
    if (!page) return E_POINTER;
    *page = nullptr;
    if (!source) return E_POINTER;
    if (IsEmptyName(name)) return E_INVALIDARG;
    CComPtr<IFixedPage> created;
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(NewPart(name, IID_IFixedPage, reinterpret_cast<void**>(&created), &stream));
    CComPtr<ISAXContentHandler> handler;
    HRESULT hr = S_OK;
    {
        const WriteStreamCloser closer(stream);
        handler.Attach(new PageShellHandler(stream, applyOrientation ? orientation : kShellUnchanged,
                                            applyOrientation));
        hr = ParsePageMarkup(source, handler);
    }
    // The new page holds what was written up to a failure.
    *page = created.Detach();
    return hr;
}

HRESULT PagePartBuilder::CreateOrientedPageShell(LONG orientation, IFixedPage* source, const WCHAR* name,
                                                 IFixedPage** page) {
    return CreatePageShell(orientation, source, name, page, true);
}

HRESULT PagePartBuilder::CreatePageShellAsIs(IFixedPage* source, const WCHAR* name, IFixedPage** page) {
    return CreatePageShell(kShellUnchanged, source, name, page, false);
}

HRESULT PagePartBuilder::CreateBlankPageWithTicket(double width, double height, const WCHAR* name,
                                                   IFixedPage** page, const WCHAR* ticketName) {
    RETURN_IF_FAILED(CreateBlankPage(width, height, name, page));
    return AttachNewPageTicket(ticketName, *page);
}

HRESULT PagePartBuilder::CreateOrientedPageShellWithTicket(LONG orientation, IFixedPage* source,
                                                           const WCHAR* name, IFixedPage** page,
                                                           const WCHAR* ticketName) {
    RETURN_IF_FAILED(CreateOrientedPageShell(orientation, source, name, page));
    return AttachNewPageTicket(ticketName, *page);
}

HRESULT PagePartBuilder::CreatePageShellWithTicket(IFixedPage* source, const WCHAR* name, IFixedPage** page,
                                                   const WCHAR* ticketName) {
    RETURN_IF_FAILED(CreatePageShellAsIs(source, name, page));
    return AttachNewPageTicket(ticketName, *page);
}

HRESULT PagePartBuilder::AttachPageTicket(IFixedPage* page, const WCHAR* ticketName) {
    return AttachNewPageTicket(ticketName, page);
}

HRESULT PagePartBuilder::CopyPagePart(IFixedPage* source, const WCHAR* name, IFixedPage** page) {
    if (!page) return E_POINTER;
    *page = nullptr;
    if (!source) return E_POINTER;
    if (IsEmptyName(name)) return E_INVALIDARG;
    CComPtr<IPrintReadStream> input;
    RETURN_IF_FAILED(source->GetStream(&input));
    if (!input) return E_FAIL;
    ULONGLONG position = 0;
    RETURN_IF_FAILED(input->Seek(0, SEEK_SET, &position));
    CComPtr<IFixedPage> created;
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(NewPart(name, IID_IFixedPage, reinterpret_cast<void**>(&created), &stream));
    HRESULT hr = S_OK;
    {
        const WriteStreamCloser closer(stream);
        std::vector<BYTE> block(kPageCopyBlockSize);
        // A read that gives no bytes ends the copy as the end flag does: a
        // stream that never sets the flag cannot keep the loop going.
        for (BOOL end = FALSE; SUCCEEDED(hr) && !end;) {
            ULONG read = 0;
            hr = input->ReadBytes(block.data(), kPageCopyBlockSize, &read, &end);
            if (FAILED(hr) || read == 0) break;
            if (read > kPageCopyBlockSize) {
                hr = E_FAIL;
                break;
            }
            ULONG written = 0;
            hr = stream->WriteBytes(block.data(), read, &written);
            if (SUCCEEDED(hr) && written < read) hr = E_FAIL;
        }
    }
    RETURN_IF_FAILED(hr);
    ResourceCopier copier;
    RETURN_IF_FAILED(copier.CopyPageResources(source, created));
    *page = created.Detach();
    return S_OK;
}

HRESULT PagePartBuilder::CreatePageTicketPart(const WCHAR* name, IPartPrintTicket** ticket) {
    if (!ticket) return S_OK;
    *ticket = nullptr;
    if (IsEmptyName(name)) return E_INVALIDARG;
    CComPtr<IPartPrintTicket> created;
    CComPtr<IPrintWriteStream> stream;
    RETURN_IF_FAILED(NewPart(name, IID_IPartPrintTicket, reinterpret_cast<void**>(&created), &stream));
    {
        const WriteStreamCloser closer(stream);
        RETURN_IF_FAILED(WriteMarkupText(stream, EmptyPageTicketXml()));
    }
    *ticket = created.Detach();
    return S_OK;
}

HRESULT PagePartBuilder::AttachNewPageTicket(const WCHAR* ticketName, IFixedPage* page) {
    if (!page) return E_POINTER;
    CComPtr<IPartPrintTicket> ticket;
    RETURN_IF_FAILED(CreatePageTicketPart(ticketName, &ticket));
    return page->SetPrintTicket(ticket);
}

}  // namespace xps
