// The embedded-font obfuscation of XPS: the first 32 bytes of an obfuscated
// font are XORed with a key made from the GUID that names its part. The same
// operation obfuscates and restores.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "host/model/part_content.h"

namespace xps::host {

using ObfuscationKey = std::array<std::uint8_t, 16>;

// The key of a part whose file name is a GUID ("/Resources/
// 4A1F3C2E-9B7D-4E21-8C5A-0F6E2D1B3A97.odttf", braces allowed): the GUID's 16
// bytes in the reverse of their written order. Nothing for other names.
std::optional<ObfuscationKey> ObfuscationKeyOf(std::string_view partName);

void ApplyObfuscation(Bytes& font, const ObfuscationKey& key);

}  // namespace xps::host
