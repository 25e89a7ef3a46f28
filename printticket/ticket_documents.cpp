#include "printticket/ticket_documents.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "framework/heap_text.h"
#include "framework/part_stream_adapters.h"
#include "framework/return_if_failed.h"
#include "framework/xd_exception.h"
#include "platform/src/msxml/xml_limits.h"
#include "win/bstr_holder.h"
#include "win/com_object.h"
#include "win/msxml_view.h"

namespace xps {

namespace {

HRESULT SeekToStart(IStream* stream) {
    LARGE_INTEGER origin{};
    return stream->Seek(origin, STREAM_SEEK_SET, nullptr);
}

// Loads and reports whether the markup parsed, without judging it.
HRESULT LoadSource(IXMLDOMDocument2* document, IUnknown* source, VARIANT_BOOL& parsed) {
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_UNKNOWN;
    input.punkVal = source;  // borrowed: load reads it before returning
    parsed = VARIANT_FALSE;
    return document->load(input, &parsed);
}

// The content of a ticket part; a part that gives none: E_POINTER.
HRESULT OpenPartContent(IPartPrintTicket* ticketPart, IPrintReadStream** content) {
    *content = nullptr;
    if (!ticketPart) return E_POINTER;
    RETURN_IF_FAILED(ticketPart->GetStream(content));
    return *content ? S_OK : E_POINTER;
}

// Reads markup the caller keeps alive for as long as the stream is read, so
// that a parse does not need a copy of it.
class MarkupReadStream final : public ComObject<ISequentialStream> {
public:
    explicit MarkupReadStream(std::string_view markup) : rest_(markup) {}

    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (!pv && cb) return E_POINTER;
        const std::size_t count = std::min<std::size_t>(cb, rest_.size());
        if (count) std::memcpy(pv, rest_.data(), count);
        rest_.remove_prefix(count);
        if (pcbRead) *pcbRead = static_cast<ULONG>(count);
        return S_OK;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    ~MarkupReadStream() override = default;

    std::string_view rest_;
};

}  // namespace

HRESULT CreateTicketDocument(IXMLDOMDocument2** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    return CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument2,
                            reinterpret_cast<void**>(document));
}

HRESULT LoadTicketDocument(IXMLDOMDocument2* document, IUnknown* source) {
    if (!document || !source) return E_POINTER;
    VARIANT_BOOL parsed = VARIANT_FALSE;
    RETURN_IF_FAILED(LoadSource(document, source, parsed));
    return parsed == VARIANT_TRUE ? S_OK : E_FAIL;
}

HRESULT LoadDomFromStream(IStream* stream, IXMLDOMDocument2** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    if (!stream) return E_POINTER;
    CComPtr<IXMLDOMDocument2> loaded;
    RETURN_IF_FAILED(CreateTicketDocument(&loaded));
    RETURN_IF_FAILED(SeekToStart(stream));
    RETURN_IF_FAILED(LoadTicketDocument(loaded, stream));
    *document = loaded.Detach();
    return S_OK;
}

HRESULT LoadTicketPartDocument(IPartPrintTicket* ticketPart, IXMLDOMDocument2** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    CComPtr<IPrintReadStream> content;
    RETURN_IF_FAILED(OpenPartContent(ticketPart, &content));
    CComPtr<IXMLDOMDocument2> loaded;
    RETURN_IF_FAILED(CreateTicketDocument(&loaded));
    CComPtr<ISequentialStream> source;
    RETURN_IF_FAILED(CreateSequentialStreamAdapter(content, &source));
    RETURN_IF_FAILED(loaded->put_preserveWhiteSpace(VARIANT_TRUE));
    RETURN_IF_FAILED(LoadTicketDocument(loaded, source));
    *document = loaded.Detach();
    return S_OK;
}

HRESULT ReadStreamMarkup(IStream* source, std::string& markup) {
    markup.clear();
    if (!source) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        RETURN_IF_FAILED(SeekToStart(source));
        char buffer[64 * 1024];
        for (;;) {
            ULONG read = 0;
            RETURN_IF_FAILED(source->Read(buffer, sizeof buffer, &read));
            if (read == 0) {
                // Kept for the ticket's life, so without the slack of growing.
                markup.shrink_to_fit();
                return S_OK;
            }
            markup.append(buffer, read);
        }
    });
}

HRESULT ReadTicketPartMarkup(IPartPrintTicket* ticketPart, std::string& markup) {
    markup.clear();
    CComPtr<IPrintReadStream> content;
    RETURN_IF_FAILED(OpenPartContent(ticketPart, &content));
    CComPtr<IStream> stream;
    RETURN_IF_FAILED(CreatePrintReadStreamAdapter(content, &stream));
    return ReadStreamMarkup(stream, markup);
}

HRESULT LoadDomFromMarkup(const std::string& markup, bool keepWhiteSpace, IXMLDOMDocument2** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    return CallNoThrow([&]() -> HRESULT {
        CComPtr<IXMLDOMDocument2> loaded;
        RETURN_IF_FAILED(CreateTicketDocument(&loaded));
        if (keepWhiteSpace) RETURN_IF_FAILED(loaded->put_preserveWhiteSpace(VARIANT_TRUE));
        CComPtr<ISequentialStream> source;
        source.Attach(new MarkupReadStream(markup));
        RETURN_IF_FAILED(LoadTicketDocument(loaded, source));
        *document = loaded.Detach();
        return S_OK;
    });
}

HRESULT CheckMarkupParses(const std::string& markup) {
    if (markup.size() > msxml::kMaxDocumentBytes) return E_FAIL;
    return CallNoThrow([&]() -> HRESULT {
        CComPtr<ISAXXMLReader> reader;
        RETURN_IF_FAILED(reader.CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL));
        CComPtr<ISequentialStream> source;
        source.Attach(new MarkupReadStream(markup));
        VARIANT input;
        VariantInit(&input);
        input.vt = VT_UNKNOWN;
        input.punkVal = source.Get();  // borrowed: parse reads it before returning
        return FAILED(reader->parse(input)) ? E_FAIL : S_OK;
    });
}

HRESULT CloneTicketDocument(IXMLDOMDocument2* source, IXMLDOMDocument2** copy) {
    if (!copy) return E_POINTER;
    *copy = nullptr;
    if (!source) return E_POINTER;
    CComPtr<IXMLDOMNode> clone;
    RETURN_IF_FAILED(source->cloneNode(VARIANT_TRUE, &clone));
    if (!clone) return E_FAIL;
    return clone->QueryInterface(IID_IXMLDOMDocument2, reinterpret_cast<void**>(copy));
}

HRESULT ParsePrintTicketStream(IStream* stream, IXMLDOMDocument2** document, BSTR* message) {
    if (!document) return E_POINTER;
    *document = nullptr;
    if (!stream) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        CComPtr<IXMLDOMDocument2> parsed;
        RETURN_IF_FAILED(CreateTicketDocument(&parsed));
        RETURN_IF_FAILED(SeekToStart(stream));
        VARIANT_BOOL ok = VARIANT_FALSE;
        RETURN_IF_FAILED(LoadSource(parsed, stream, ok));
        if (ok == VARIANT_TRUE) {
            *document = parsed.Detach();
            return S_OK;
        }
        LONG code = 0;
        BstrHolder reason;
        CComPtr<IXMLDOMParseError> error;
        if (SUCCEEDED(parsed->get_parseError(&error)) && error) {
            error->get_errorCode(&code);
            error->get_reason(&reason);
        }
        if (message) {
            ScopedHeapText text;
            FormatText(text.Get(), u"MergePrintTicket IXMLDOMParseError: (ErrCode)%x (Reason)%s\n",
                       static_cast<ULONG>(code), reason.IsNull() ? u"" : reason.Get());
            BSTR formatted = SysAllocString(text.c_str());
            if (!formatted) return E_OUTOFMEMORY;
            SysFreeString(*message);
            *message = formatted;
        }
        return E_FAIL;
    });
}

HRESULT SaveTicketXml(IXMLDOMNode* node, IStream* stream) {
    if (!node || !stream) return E_POINTER;
    return CallNoThrow([&]() -> HRESULT {
        RETURN_IF_FAILED(SeekToStart(stream));
        // The node's xml property, taken as UTF-8 directly.
        std::string markup;
        RETURN_IF_FAILED(dom::ReadMarkup(node, markup));
        // As the text conversion refuses an empty text.
        if (markup.empty()) return E_FAIL;
        if (markup.size() > std::numeric_limits<ULONG>::max()) return E_OUTOFMEMORY;
        const auto count = static_cast<ULONG>(markup.size());
        ULONG written = 0;
        const HRESULT hr = stream->Write(markup.data(), count, &written);
        RETURN_IF_FAILED(hr);
        return written < count ? STG_E_MEDIUMFULL : hr;
    });
}

}  // namespace xps
