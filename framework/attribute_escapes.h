// The characters an attribute value cannot hold as they are: the markup
// characters, and TAB, LF and CR, which a parser would normalise to spaces.
#pragma once

#include <cstddef>
#include <string_view>

namespace xps {

// The reference that stands for c in an attribute value; empty for a character
// written as it is.
constexpr std::string_view AttributeEscapeOf(char16_t c) noexcept {
    if (c > u'>') return {};
    switch (c) {
    case u'&': return "&amp;";
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    case u'"': return "&quot;";
    case u'\'': return "&apos;";
    case u'\t': return "&#x9;";
    case u'\n': return "&#xA;";
    case u'\r': return "&#xD;";
    default: return {};
    }
}

// Whether c (below 0x80) is written as it is in an attribute value.
constexpr bool IsPlainInAttribute(char16_t c) noexcept { return c > u'>' || AttributeEscapeOf(c).empty(); }

// Longest of those references.
inline constexpr std::size_t kLongestAttributeEscape = 6;

}  // namespace xps
