#include "text.h"

#include <stdexcept>

#include "win/winbase.h"

namespace xps::chain {

std::u16string WideFromUtf8(const std::string& text) {
    if (text.empty()) return {};
    if (text.size() > 0x7FFFFFFF) throw std::invalid_argument("text too long");
    const int length = static_cast<int>(text.size());
    const int needed =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (needed <= 0) throw std::invalid_argument("not valid UTF-8");
    std::u16string wide(static_cast<size_t>(needed), u'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(),
                            needed) != needed)
        throw std::invalid_argument("not valid UTF-8");
    return wide;
}

std::string Utf8FromWide(const std::u16string& text) {
    if (text.empty()) return {};
    if (text.size() > 0x3FFFFFFF) throw std::length_error("text too long");
    const int length = static_cast<int>(text.size());
    const int needed =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string narrow(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

std::string Utf8FromWide(const char16_t* text) {
    return text ? Utf8FromWide(std::u16string(text)) : std::string();
}

}  // namespace xps::chain
