// Key and value names to file names: ASCII letters folded to lower case, every
// byte of the UTF-8 form outside [a-z0-9_-] written as %XX, and a prefix that
// keeps keys ("k_") and values ("v_") apart.
#pragma once

#include <string>
#include <vector>

#include "win/types.h"

namespace xps::registry {

// The folder names of a key path below a key; an empty or null path gives no
// names. ERROR_SUCCESS or ERROR_INVALID_PARAMETER.
DWORD KeyPathEntries(const WCHAR* path, std::vector<std::string>& entries);

// The file name of a value; null or empty names the key's default value.
DWORD ValueFileName(const WCHAR* name, std::string& file);

}  // namespace xps::registry
