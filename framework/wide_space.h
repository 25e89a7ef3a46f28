// White space as the platform's wide-character classification has it, for
// the text routines that trim or split markup text.
#pragma once

#include "win/types.h"

namespace xps {

// The C spaces (tab to carriage return, space), the next line, the no-break
// spaces, the Unicode space separators up to the zero-width space, and the
// line and paragraph separators.
constexpr bool IsWideWhiteSpace(WCHAR c) noexcept {
    if (c >= 0x09 && c <= 0x0D) return true;
    switch (c) {
        case 0x0020: case 0x0085: case 0x00A0: case 0x1680: case 0x2028:
        case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200B;
    }
}

}  // namespace xps
