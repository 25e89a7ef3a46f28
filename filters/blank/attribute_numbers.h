// Number readers for attribute values of page markup. They follow the
// platform's wide-character runtime rules so that a value reads the same here
// as in any other filter, whatever the process locale; white space is the
// framework's IsWideWhiteSpace.
#pragma once

#include <string_view>

#include "win/types.h"

namespace xps {

// The longest decimal number at the start of text, after leading white space,
// read in the C locale ("1.5e2", "-0", "inf"); text without one reads as 0.
double ReadWideDouble(std::u16string_view text) noexcept;

// A base-16 number read from exactly the given characters: leading white
// space, a sign, an optional "0x", then hexadecimal digits up to the first other
// character; text without a leading digit reads as 0.
LONG ReadWideHex(std::u16string_view text) noexcept;

// Exactly two hexadecimal digits, as a colour's channel is written: their
// value; -1 for any other text (which ReadWideHex reads by its own rules).
inline LONG HexPairValue(std::u16string_view text) noexcept {
    const auto digit = [](char16_t c) -> LONG {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    };
    if (text.size() != 2) return -1;
    const LONG high = digit(text[0]);
    const LONG low = digit(text[1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace xps
