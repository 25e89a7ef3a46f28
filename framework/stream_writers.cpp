#include "framework/stream_writers.h"

#include <limits>
#include <string>

#include "framework/return_if_failed.h"
#include "framework/utf8_converter.h"
#include "win/bstr_holder.h"
#include "win/msxml_view.h"

namespace xps {

namespace {

// XML declaration that PrintTicket parts start with, followed directly by the root.
constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
constexpr char16_t kXmlDeclarationText[] = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The declaration and the root's markup through the xml property, for a
// document that is not one of the platform's DOM documents.
HRESULT WriteTicketXmlAsText(IXMLDOMElement* root, IPrintWriteStream* stream) {
    BstrHolder markup;
    RETURN_IF_FAILED(root->get_xml(&markup));
    ScopedHeapText text;
    AssignText(text.Get(), kXmlDeclarationText);
    if (markup.Get()) AppendText(text.Get(), markup.Get());
    return WriteUtf8ToPrintStream(&text.Get(), stream);
}

}  // namespace

HRESULT WriteAllBytes(IPrintWriteStream* stream, const void* bytes, ULONG count) noexcept {
    if (!stream) return E_POINTER;
    ULONG written = 0;
    const HRESULT hr = stream->WriteBytes(bytes, count, &written);
    RETURN_IF_FAILED(hr);
    // A stream that takes only part of the bytes has lost the rest.
    return written < count ? STG_E_MEDIUMFULL : hr;
}

HRESULT WriteUtf8ToPrintStream(HeapText* text, IPrintWriteStream* stream) noexcept {
    if (!text || !stream) return E_POINTER;
    if (GetTextLength(*text) == 0) return S_OK;
    Utf8Converter converter(text);  // cannot throw: text is given
    const BYTE* bytes = nullptr;
    ULONG count = 0;
    RETURN_IF_FAILED(converter.ToUtf8(&bytes, &count));
    return WriteAllBytes(stream, bytes, count);
}

HRESULT WriteUtf8ToStream(HeapText* text, IStream* stream) noexcept {
    if (!text || !stream) return E_POINTER;
    Utf8Converter converter(text);  // cannot throw: text is given
    const BYTE* bytes = nullptr;
    ULONG count = 0;
    HRESULT hr = converter.ToUtf8(&bytes, &count);
    RETURN_IF_FAILED(hr);
    ULONG written = 0;
    hr = stream->Write(bytes, count, &written);
    RETURN_IF_FAILED(hr);
    return written < count ? STG_E_MEDIUMFULL : hr;
}

HRESULT WriteTicketXml(IXMLDOMDocument2* ticket, IPrintWriteStream* stream) noexcept {
    if (!ticket || !stream) return E_POINTER;
    return CallNoThrow([&] {
        CComPtr<IXMLDOMElement> root;
        RETURN_IF_FAILED(ticket->get_documentElement(&root));
        // A document without an element has no ticket to write.
        if (!root) return E_FAIL;
        // The tree's own UTF-8, without the round trip through UTF-16.
        std::string markup(kXmlDeclaration);
        std::string rootMarkup;
        const HRESULT read = dom::ReadMarkup(root, rootMarkup);
        if (read == E_INVALIDARG) return WriteTicketXmlAsText(root, stream);
        RETURN_IF_FAILED(read);
        markup += rootMarkup;
        if (markup.size() > std::numeric_limits<ULONG>::max()) return E_OUTOFMEMORY;
        return WriteAllBytes(stream, markup.data(), static_cast<ULONG>(markup.size()));
    });
}

}  // namespace xps
