// The driver's two private PrintTicket namespaces. Every reader and writer of
// tickets takes the URIs from here, so all libraries spell them the same way.
//
// The URIs share one host part, a setting: the environment variable
// XPS_PRIVATE_SCHEMA_HOST (read once per library, e.g. "http://schemas.example.com")
// or, when it is unset or unusable, kDefaultPrivateSchemaHost. Their paths are fixed.
#pragma once

#include <string>
#include <string_view>

namespace xps {

inline constexpr std::u16string_view kDefaultPrivateSchemaHost = u"http://schemas.velmora.example";
inline constexpr std::u16string_view kDevmodeNamespacePath = u"/windows/printing/printschema/Devmode";
inline constexpr std::u16string_view kVelmoraNamespacePath = u"/windows/printing/printschema/Velmora";

// Prefixes the system gives the two namespaces where a ticket does not declare them.
inline constexpr std::u16string_view kDevmodePrefixName = u"zrdm";
inline constexpr std::u16string_view kVelmoraPrefixName = u"zr";

// The host setting in effect. A value is used when it is 1 to 200 characters
// of printable ASCII without white space, quotes, angle brackets or "&", with
// no trailing "/" (one is removed).
const std::u16string& PrivateSchemaHost();

// Host + path, e.g. "http://schemas.velmora.example/windows/printing/printschema/Devmode".
const std::u16string& DevmodeNamespaceUri();
const std::u16string& VelmoraNamespaceUri();

// The rule behind PrivateSchemaHost, for a given setting (null: unset).
std::u16string ChoosePrivateSchemaHost(const char* setting);

}  // namespace xps
