// The base of the SAX handlers that rewrite page markup: empty handlers, and a
// 64 KB UTF-8 buffer that reaches the part's write stream in large fragments.
#pragma once

#include <string>
#include <string_view>

#include "framework/heap_text.h"
#include "win/com_object.h"
#include "win/filterpipeline.h"
#include "win/msxml6.h"

namespace xps {

inline constexpr ULONG kMarkupBufferSize = 65536;

class MarkupWriter : public ComObject<ISAXContentHandler> {
public:
    HRESULT putDocumentLocator(ISAXLocator* pLocator) override;
    HRESULT startDocument() override;
    // Writes what is buffered; a failed write is returned.
    HRESULT endDocument() override;
    HRESULT startPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix, const WCHAR* pwchUri,
                               int cchUri) override;
    HRESULT endPrefixMapping(const WCHAR* pwchPrefix, int cchPrefix) override;
    HRESULT startElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                         const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                         int cchQName, ISAXAttributes* pAttributes) override;
    HRESULT endElement(const WCHAR* pwchNamespaceUri, int cchNamespaceUri,
                       const WCHAR* pwchLocalName, int cchLocalName, const WCHAR* pwchQName,
                       int cchQName) override;
    HRESULT characters(const WCHAR* pwchChars, int cchChars) override;
    HRESULT ignorableWhitespace(const WCHAR* pwchChars, int cchChars) override;
    HRESULT processingInstruction(const WCHAR* pwchTarget, int cchTarget, const WCHAR* pwchData,
                                  int cchData) override;
    HRESULT skippedEntity(const WCHAR* pwchName, int cchName) override;

    // Converts text to UTF-8 and buffers it for stream, writing the buffer out
    // first when the fragment does not fit; a fragment larger than the buffer goes
    // straight through after the buffered bytes. No text or stream: E_POINTER;
    // the empty text: E_FAIL. A failed or short write is returned.
    HRESULT WriteMarkup(HeapText* text, IPrintWriteStream* stream) noexcept;

    // Encodes text as UTF-8 straight into the buffer for stream, pushing the
    // buffer out whenever it is full (so a text may reach the stream in pieces);
    // WriteEscapedText escapes it as WriteEscapedAttribute does. The empty text
    // writes nothing; a lone surrogate becomes U+FFFD. No stream: E_POINTER. A
    // failed or short write is returned. Without a buffer the bytes go
    // through in small blocks.
    HRESULT WriteText(std::u16string_view text, IPrintWriteStream* stream) noexcept;
    HRESULT WriteEscapedText(std::u16string_view text, IPrintWriteStream* stream) noexcept;

    // Bytes waiting in the buffer.
    ULONG BufferedBytes() const noexcept { return used_; }

protected:
    // useBuffer false (or a buffer that cannot be had) writes every fragment
    // straight through.
    explicit MarkupWriter(bool useBuffer = true) noexcept;
    ~MarkupWriter() override;

    // Writes the buffered bytes to the current stream and empties the buffer.
    HRESULT FlushBuffer() noexcept;

private:
    template <bool Escape>
    HRESULT EncodeText(std::u16string_view text, IPrintWriteStream* stream) noexcept;

    IPrintWriteStream* currentStream_ = nullptr;  // not counted: the subclass keeps it alive
    ULONG used_ = 0;
    BYTE* buffer_ = nullptr;
};

// Escapes the text for an attribute value in place: & < > " ' and TAB, LF, CR
// (as character references, which attribute normalisation would otherwise turn
// into spaces). No text reference: E_POINTER; out of memory: E_OUTOFMEMORY.
HRESULT WriteEscapedAttribute(BSTR* text) noexcept;

// Appends value escaped the same way. Out of memory throws.
void AppendEscapedAttributeValue(std::u16string& out, std::u16string_view value);

// The number with six digits after the decimal point and '.' under any locale,
// as a new BSTR. A value that is not finite throws E_INVALIDARG.
BSTR FormatNumber(double value);

}  // namespace xps
