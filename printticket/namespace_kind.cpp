#include "printticket/namespace_kind.h"

namespace xps {

namespace {

bool BeginsWithPrefix(std::u16string_view name, std::u16string_view prefix) {
    return !prefix.empty() && name.substr(0, prefix.size()) == prefix;
}

}  // namespace

HRESULT GetNamespaceKind(const TicketPrefixes& prefixes, std::u16string_view name, LONG& kind) {
    if (name.empty()) return E_INVALIDARG;
    if (BeginsWithPrefix(name, prefixes.psf))
        kind = kFrameworkNamespaceKind;
    else if (BeginsWithPrefix(name, prefixes.psk))
        kind = kKeywordsNamespaceKind;
    else if (BeginsWithPrefix(name, prefixes.devmode))
        kind = kDevmodeNamespaceKind;
    else if (BeginsWithPrefix(name, prefixes.velmora))
        kind = kVelmoraNamespaceKind;
    else
        kind = kKeywordsNamespaceKind;
    return S_OK;
}

HRESULT StripPrivatePrefix(std::u16string_view devmodePrefix, std::u16string& text) {
    if (text.empty()) return E_INVALIDARG;
    if (BeginsWithPrefix(text, devmodePrefix)) text.erase(0, devmodePrefix.size());
    return S_OK;
}

void StripNamespacePrefix(std::u16string& text) {
    const auto colon = text.find(u':');
    if (colon != std::u16string::npos) text.erase(0, colon + 1);
}

std::u16string_view QualifiedNamePrefix(std::u16string_view name) {
    const auto colon = name.find(u':');
    return colon == std::u16string_view::npos ? std::u16string_view{} : name.substr(0, colon + 1);
}

}  // namespace xps
