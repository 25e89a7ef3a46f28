#include "host/package/part_name_table.h"

#include "host/model/utf8_bstr.h"

namespace xps::host {

namespace {

// The bytes of a name's key one at a time, as PartKey makes them: escapes
// decoded when every escape of the name is well-formed, else the name as it
// stands, ASCII letters in lower case.
class KeyBytes {
public:
    KeyBytes(std::string_view text, bool isKey) : text_(text), decode_(!isKey && EscapesWellFormed(text)) {}

    // The next byte, or -1 at the end.
    int Next() {
        if (at_ >= text_.size()) return -1;
        char c = text_[at_++];
        if (decode_ && c == '%') {
            c = static_cast<char>(HexDigitValue(text_[at_]) * 16 + HexDigitValue(text_[at_ + 1]));
            at_ += 2;
        }
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return static_cast<unsigned char>(c);
    }

private:
    static bool EscapesWellFormed(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') continue;
            if (i + 2 >= text.size() || HexDigitValue(text[i + 1]) < 0 || HexDigitValue(text[i + 2]) < 0)
                return false;
            i += 2;
        }
        return true;
    }

    std::string_view text_;
    bool decode_;
    std::size_t at_ = 0;
};

}  // namespace

std::uint64_t PartKeyHash(std::string_view text, bool isKey) {
    // FNV-1a, then the high bits folded in: the table masks the low ones.
    std::uint64_t hash = 14695981039346656037ull;
    KeyBytes bytes(text, isKey);
    for (int c = bytes.Next(); c >= 0; c = bytes.Next()) hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    return hash ^ (hash >> 29);
}

bool SamePartKey(std::string_view name, std::string_view other, bool otherIsKey) {
    if (!otherIsKey && name == other) return true;  // the usual case: the same spelling
    KeyBytes a(name, false);
    KeyBytes b(other, otherIsKey);
    for (;;) {
        const int x = a.Next();
        if (x != b.Next()) return false;
        if (x < 0) return true;
    }
}

}  // namespace xps::host
