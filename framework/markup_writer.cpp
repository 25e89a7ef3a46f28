#include "framework/markup_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "framework/attribute_escapes.h"
#include "framework/return_if_failed.h"
#include "framework/stream_writers.h"
#include "framework/utf8_converter.h"
#include "win/winbase.h"

namespace xps {
namespace {

constexpr BYTE kReplacementUtf8[] = {0xEF, 0xBF, 0xBD};  // U+FFFD

// Room kept free for one character: the longest reference, or four bytes.
constexpr ULONG kRoomForCharacter = kLongestAttributeEscape;

// The ASCII characters an attribute value holds as they are.
constexpr std::array<bool, 0x80> kPlain = [] {
    std::array<bool, 0x80> plain{};
    for (char16_t c = 0; c < 0x80; ++c) plain[c] = IsPlainInAttribute(c);
    return plain;
}();

}  // namespace

MarkupWriter::MarkupWriter(bool useBuffer) noexcept
    : buffer_(useBuffer ? static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, kMarkupBufferSize))
                        : nullptr) {}

MarkupWriter::~MarkupWriter() {
    if (buffer_) HeapFree(GetProcessHeap(), 0, buffer_);
}

HRESULT MarkupWriter::putDocumentLocator(ISAXLocator*) { return S_OK; }
HRESULT MarkupWriter::startDocument() { return S_OK; }
HRESULT MarkupWriter::endDocument() { return FlushBuffer(); }
HRESULT MarkupWriter::startPrefixMapping(const WCHAR*, int, const WCHAR*, int) { return S_OK; }
HRESULT MarkupWriter::endPrefixMapping(const WCHAR*, int) { return S_OK; }
HRESULT MarkupWriter::startElement(const WCHAR*, int, const WCHAR*, int, const WCHAR*, int,
                                   ISAXAttributes*) {
    return S_OK;
}
HRESULT MarkupWriter::endElement(const WCHAR*, int, const WCHAR*, int, const WCHAR*, int) {
    return S_OK;
}
HRESULT MarkupWriter::characters(const WCHAR*, int) { return S_OK; }
HRESULT MarkupWriter::ignorableWhitespace(const WCHAR*, int) { return S_OK; }
HRESULT MarkupWriter::processingInstruction(const WCHAR*, int, const WCHAR*, int) { return S_OK; }
HRESULT MarkupWriter::skippedEntity(const WCHAR*, int) { return S_OK; }

HRESULT MarkupWriter::FlushBuffer() noexcept {
    if (!buffer_ || used_ == 0) return S_OK;
    const ULONG count = used_;
    used_ = 0;
    if (!currentStream_) return E_UNEXPECTED;
    return WriteAllBytes(currentStream_, buffer_, count);
}

HRESULT MarkupWriter::WriteMarkup(HeapText* text, IPrintWriteStream* stream) noexcept {
    if (!text || !stream) return E_POINTER;
    Utf8Converter converter(text);  // cannot throw: text is given
    const BYTE* bytes = nullptr;
    ULONG count = 0;
    HRESULT hr = converter.ToUtf8(&bytes, &count);
    RETURN_IF_FAILED(hr);
    if (!buffer_) return WriteAllBytes(stream, bytes, count);

    currentStream_ = stream;
    if (count <= kMarkupBufferSize) {
        // A fragment that does not fit pushes the buffered bytes out first;
        // the fragment is kept either way and a failed push is returned.
        if (used_ + count > kMarkupBufferSize) hr = FlushBuffer();
        std::memcpy(buffer_ + used_, bytes, count);
        used_ += count;
        return hr;
    }
    // Larger than the whole buffer: the buffered bytes go first, then the
    // fragment directly. Writing it after a failed push would leave a hole.
    RETURN_IF_FAILED(FlushBuffer());
    return WriteAllBytes(stream, bytes, count);
}

template <bool Escape>
HRESULT MarkupWriter::EncodeText(std::u16string_view text, IPrintWriteStream* stream) noexcept {
    if (!stream) return E_POINTER;
    if (text.empty()) return S_OK;
    // Without the buffer the bytes gather in a small block of their own.
    BYTE local[1024];
    BYTE* const block = buffer_ ? buffer_ : local;
    const ULONG capacity = buffer_ ? kMarkupBufferSize : static_cast<ULONG>(sizeof local);
    ULONG used = buffer_ ? used_ : 0;
    if (buffer_) currentStream_ = stream;

    const char16_t* at = text.data();
    const char16_t* const end = at + text.size();
    HRESULT hr = S_OK;
    while (at < end) {
        if (capacity - used < kRoomForCharacter) {
            const ULONG count = used;
            used = 0;
            hr = WriteAllBytes(stream, block, count);
            if (FAILED(hr)) break;
        }
        BYTE* out = block + used;
        BYTE* const last = block + capacity - kRoomForCharacter;
        while (at < end && out <= last) {
            // A run of characters of one byte each, bounded by the room left.
            const auto room = static_cast<std::size_t>(last - out) + 1;
            const char16_t* const runEnd = at + std::min(static_cast<std::size_t>(end - at), room);
            while (at < runEnd && *at < 0x80 && (!Escape || kPlain[*at])) *out++ = static_cast<BYTE>(*at++);
            if (at == runEnd) continue;
            const char16_t c = *at++;
            if (c < 0x80) {
                const std::string_view escape = AttributeEscapeOf(c);
                std::memcpy(out, escape.data(), escape.size());
                out += escape.size();
            } else if (c < 0x800) {
                *out++ = static_cast<BYTE>(0xC0 | (c >> 6));
                *out++ = static_cast<BYTE>(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                *out++ = static_cast<BYTE>(0xE0 | (c >> 12));
                *out++ = static_cast<BYTE>(0x80 | ((c >> 6) & 0x3F));
                *out++ = static_cast<BYTE>(0x80 | (c & 0x3F));
            } else if (c <= 0xDBFF && at < end && *at >= 0xDC00 && *at <= 0xDFFF) {
                const char32_t code = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (*at++ - 0xDC00u);
                *out++ = static_cast<BYTE>(0xF0 | (code >> 18));
                *out++ = static_cast<BYTE>(0x80 | ((code >> 12) & 0x3F));
                *out++ = static_cast<BYTE>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<BYTE>(0x80 | (code & 0x3F));
            } else {
                std::memcpy(out, kReplacementUtf8, sizeof kReplacementUtf8);
                out += sizeof kReplacementUtf8;
            }
        }
        used = static_cast<ULONG>(out - block);
    }
    if (buffer_) {
        used_ = used;
        return hr;
    }
    return SUCCEEDED(hr) && used > 0 ? WriteAllBytes(stream, block, used) : hr;
}

HRESULT MarkupWriter::WriteText(std::u16string_view text, IPrintWriteStream* stream) noexcept {
    return EncodeText<false>(text, stream);
}

HRESULT MarkupWriter::WriteEscapedText(std::u16string_view text, IPrintWriteStream* stream) noexcept {
    return EncodeText<true>(text, stream);
}

}  // namespace xps
