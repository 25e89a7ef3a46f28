// Names of outside origin as file names that cannot reach outside their
// folder: the pipes' socket names and the registry's key and value files.
#pragma once

#include <string>
#include <string_view>

namespace xps::text {

// Appends name to out as bytes of [a-z0-9_-] only: ASCII letters folded to
// lower case (names compare without regard to their case) and every other
// byte of the UTF-8 form written as %XX. False for text that is not valid
// UTF-16.
bool AppendEncodedFileName(std::string& out, std::u16string_view name);

}  // namespace xps::text
