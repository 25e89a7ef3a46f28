#include "printticket/private_namespaces.h"

#include <cstdlib>
#include <cstring>

namespace xps {

namespace {

constexpr std::size_t kMaxHostLength = 200;

bool IsUsableHostCharacter(char c) {
    if (c <= ' ' || c > '~') return false;
    return std::strchr("\"'<>&\\`", c) == nullptr;
}

}  // namespace

std::u16string ChoosePrivateSchemaHost(const char* setting) {
    if (!setting) return std::u16string(kDefaultPrivateSchemaHost);
    std::size_t length = std::strlen(setting);
    while (length > 0 && setting[length - 1] == '/') --length;
    if (length == 0 || length > kMaxHostLength) return std::u16string(kDefaultPrivateSchemaHost);
    std::u16string host;
    host.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        if (!IsUsableHostCharacter(setting[i])) return std::u16string(kDefaultPrivateSchemaHost);
        host.push_back(static_cast<char16_t>(setting[i]));
    }
    return host;
}

const std::u16string& PrivateSchemaHost() {
    static const std::u16string host = ChoosePrivateSchemaHost(std::getenv("XPS_PRIVATE_SCHEMA_HOST"));
    return host;
}

const std::u16string& DevmodeNamespaceUri() {
    static const std::u16string uri = PrivateSchemaHost() + std::u16string(kDevmodeNamespacePath);
    return uri;
}

const std::u16string& VelmoraNamespaceUri() {
    static const std::u16string uri = PrivateSchemaHost() + std::u16string(kVelmoraNamespacePath);
    return uri;
}

}  // namespace xps
