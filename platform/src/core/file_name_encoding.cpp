#include "core/file_name_encoding.h"

#include "core/utf_text.h"

namespace xps::text {
namespace {

bool IsPlainByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

bool AppendEncodedFileName(std::string& out, std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = FoldCase(c);
    std::string utf8;
    if (!ToStrictUtf8(folded, utf8)) return false;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char raw : utf8) {
        const auto c = static_cast<unsigned char>(raw);
        if (IsPlainByte(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return true;
}

}  // namespace xps::text
