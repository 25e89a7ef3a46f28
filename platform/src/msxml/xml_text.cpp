#include "xml_text.h"

#include <cstdint>
#include <new>

namespace xps::msxml {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i]; advances i. Overlong forms,
// surrogates and values past U+10FFFF decode as U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size()) return kReplacement;
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return kReplacement;
        value = (value << 6) | (next & 0x3F);
        ++i;
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    return value;
}

}  // namespace

void AppendUtf16(std::u16string& out, std::string_view utf8) {
    // UTF-16 never needs more units than UTF-8 has bytes; fill in place.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char16_t* write = out.data() + start;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            *write++ = static_cast<char16_t>(c);
            ++i;
            continue;
        }
        const char32_t value = DecodeUtf8(utf8, i);
        if (value >= 0x10000) {
            const char32_t v = value - 0x10000;
            *write++ = static_cast<char16_t>(0xD800 + (v >> 10));
            *write++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            *write++ = static_cast<char16_t>(value);
        }
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    AppendUtf16(out, utf8);
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view utf16) {
    out.reserve(out.size() + utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t value = utf16[i];
        if (value >= 0xD800 && value <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            value = 0x10000 + ((value - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (value >= 0xD800 && value <= 0xDFFF) {
            value = kReplacement;
        }
        if (value < 0x80) {
            out.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (value >> 6)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (value >> 12)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (value >> 18)));
            out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    AppendUtf8(out, utf16);
    return out;
}

BSTR MakeBstr(std::u16string_view text) {
    if (text.size() > 0x3FFFFFF0u) throw std::bad_alloc();
    BSTR result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!result) throw std::bad_alloc();
    return result;
}

BSTR MakeBstrFromUtf8(std::string_view utf8) { return MakeBstr(ToUtf16(utf8)); }

HRESULT ReturnText(std::string_view utf8, BSTR* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    *out = MakeBstrFromUtf8(utf8);
    return S_OK;
}

HRESULT VariantText(const VARIANT& value, std::string* utf8) {
    switch (value.vt) {
    case VT_BSTR:
        *utf8 = ToUtf8(View(value.bstrVal));
        return S_OK;
    case VT_EMPTY:
    case VT_NULL:
        utf8->clear();
        return S_OK;
    case VT_I1:
        *utf8 = std::to_string(static_cast<int>(value.cVal));
        return S_OK;
    case VT_UI1:
        *utf8 = std::to_string(value.bVal);
        return S_OK;
    case VT_I2:
        *utf8 = std::to_string(value.iVal);
        return S_OK;
    case VT_UI2:
        *utf8 = std::to_string(value.uiVal);
        return S_OK;
    case VT_I4:
    case VT_INT:
        *utf8 = std::to_string(value.lVal);
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        *utf8 = std::to_string(value.ulVal);
        return S_OK;
    case VT_I8:
        *utf8 = std::to_string(value.llVal);
        return S_OK;
    case VT_UI8:
        *utf8 = std::to_string(value.ullVal);
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

}  // namespace xps::msxml
