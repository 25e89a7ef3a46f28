// Namespace kinds of qualified names in a ticket, and the prefix rules the
// reader applies to names and option texts.
#pragma once

#include <string>
#include <string_view>

#include "win/types.h"

namespace xps {

// Namespace kinds, as GetNamespaceKind reports them.
inline constexpr LONG kFrameworkNamespaceKind = 0;
inline constexpr LONG kKeywordsNamespaceKind = 1;  // also anything unknown
inline constexpr LONG kDevmodeNamespaceKind = 2;
inline constexpr LONG kVelmoraNamespaceKind = 3;

// The prefixes a ticket uses, each empty or the prefix with its colon ("psf:").
struct TicketPrefixes {
    std::u16string xsd;
    std::u16string xsi;
    std::u16string psf;
    std::u16string devmode;
    std::u16string psk;
    std::u16string velmora;
};

// 0 when the name begins with the framework prefix, else 1 with the keywords
// prefix, 2 with the Devmode prefix, 3 with the product prefix, else 1. An
// empty prefix (a namespace the ticket does not declare) matches nothing.
// An empty name: E_INVALIDARG.
HRESULT GetNamespaceKind(const TicketPrefixes& prefixes, std::u16string_view name, LONG& kind);

// Removes the Devmode prefix when the text begins with it: "zrdm:ON" gives
// "ON", while "psk:Letter" stays whole whatever the prefix. Empty text: E_INVALIDARG.
HRESULT StripPrivatePrefix(std::u16string_view devmodePrefix, std::u16string& text);

// Removes everything up to and including the first ":"; text without one stays.
void StripNamespacePrefix(std::u16string& text);

// The prefix of a qualified name with its colon ("k:" of "k:Letter"); empty
// when the name has no colon.
std::u16string_view QualifiedNamePrefix(std::u16string_view name);

}  // namespace xps
