// Number readers for attribute values of page markup. They follow the
// platform's wide-character runtime rules so that a value reads the same here
// as in any other filter, whatever the process locale; white space is the
// framework's IsWideWhiteSpace.
#pragma once

#include <array>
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
// By table, without a branch on the digit, since colours are read for most
// elements of a page.
inline LONG HexPairValue(std::u16string_view text) noexcept {
    static constexpr auto kDigits = [] {
        std::array<signed char, 128> digits{};
        for (auto& d : digits) d = -1;
        for (int c = 0; c < 10; ++c) digits['0' + c] = static_cast<signed char>(c);
        for (int c = 0; c < 6; ++c) {
            digits['a' + c] = static_cast<signed char>(10 + c);
            digits['A' + c] = static_cast<signed char>(10 + c);
        }
        return digits;
    }();
    if (text.size() != 2 || text[0] >= 128 || text[1] >= 128) return -1;
    const LONG high = kDigits[text[0]];
    const LONG low = kDigits[text[1]];
    return (high | low) < 0 ? -1 : high * 16 + low;
}

}  // namespace xps
