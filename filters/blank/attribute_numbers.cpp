#include "filters/blank/attribute_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "framework/wide_space.h"

namespace xps {
namespace {

bool IsHexDigit(WCHAR c) noexcept {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

int HexDigitValue(WCHAR c) noexcept {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return c - u'A' + 10;
}

// Characters that can take part in a number as the C runtime reads one
// (decimal, hexadecimal floating point, "inf", "infinity", "nan").
bool CanBePartOfNumber(WCHAR c) noexcept {
    if (c > 0x7F) return false;
    if (IsHexDigit(c)) return true;
    switch (c) {
        case u'+': case u'-': case u'.': case u'x': case u'X': case u'p': case u'P':
        case u'i': case u'I': case u'n': case u'N': case u't': case u'T': case u'y': case u'Y':
            return true;
        default:
            return false;
    }
}

// Where a number starts: after leading white space and one sign.
size_t SkipSpaceAndSign(std::u16string_view text, bool& negative) noexcept {
    size_t at = 0;
    while (at < text.size() && IsWideWhiteSpace(text[at])) ++at;
    negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    return at;
}

}  // namespace

double ReadWideDouble(std::u16string_view text) noexcept {
    // A few plain digits ("0", "1", "100"), exact as a double.
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](WCHAR c) { return c >= u'0' && c <= u'9'; })) {
        long digits = 0;
        for (WCHAR c : text) digits = digits * 10 + (c - u'0');
        return static_cast<double>(digits);
    }
    bool negative = false;
    const size_t at = SkipSpaceAndSign(text, negative);
    // A second sign is not part of the number ("+-1" reads as 0).
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) return 0.0;

    std::string narrow;
    try {
        for (size_t i = at; i < text.size() && CanBePartOfNumber(text[i]); ++i)
            narrow.push_back(static_cast<char>(text[i]));
    } catch (...) {
        return 0.0;
    }
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    std::chars_format format = std::chars_format::general;
    if (narrow.size() > 2 && narrow[0] == '0' && (narrow[1] == 'x' || narrow[1] == 'X') &&
        IsHexDigit(static_cast<WCHAR>(narrow[2]))) {
        first += 2;
        format = std::chars_format::hex;
    }
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, format);
    if (result.ec == std::errc::invalid_argument) return 0.0;
    // Out of range: from_chars leaves the value alone; the runtime gives
    // infinity for an overflow and 0 for an underflow.
    if (result.ec == std::errc::result_out_of_range) {
        std::string digits(first, result.ptr);
        const auto exponent = digits.find_first_of(format == std::chars_format::hex ? "pP" : "eE");
        const bool tiny = exponent != std::string::npos && digits.find('-', exponent) != std::string::npos;
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

LONG ReadWideHex(std::u16string_view text) noexcept {
    // The usual case, a colour channel of two plain digits.
    if (const LONG pair = HexPairValue(text); pair >= 0) return pair;
    bool negative = false;
    size_t at = SkipSpaceAndSign(text, negative);
    if (at + 2 < text.size() && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X') &&
        IsHexDigit(text[at + 2]))
        at += 2;
    // Clamped like the runtime's conversion, which saturates on overflow.
    long long value = 0;
    for (; at < text.size() && IsHexDigit(text[at]); ++at) {
        value = value * 16 + HexDigitValue(text[at]);
        if (value > 0x7FFFFFFFLL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
    return static_cast<LONG>(value);
}

}  // namespace xps
