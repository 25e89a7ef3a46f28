// GUIDs as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/types.h"

namespace xps::chain {

// Accepts the braced form and the bare 36-character form, hex digits in either
// case; anything else gives nothing.
std::optional<GUID> ParseGuid(std::string_view text);
// The braced form in upper case.
std::string FormatGuid(const GUID& guid);

}  // namespace xps::chain
