// The files behind the registry: one folder per key below the user's registry
// folder, one file per value (its type, then its bytes).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "win/types.h"

namespace xps::registry {

// An open key: whose tree, which folders below its root, and the access asked for.
struct RegistryKey {
    uid_t uid = 0;
    std::vector<std::string> entries;
    DWORD access = 0;
};

// Opens the key's folder (a descriptor the caller closes). With create, missing
// folders are made (and *created tells whether the last one was). A missing
// folder: ERROR_FILE_NOT_FOUND; one that is a link or not the user's:
// ERROR_ACCESS_DENIED.
DWORD OpenKeyFolder(const RegistryKey& key, bool create, int& folder, bool* created);

DWORD ReadValueFile(int folder, const std::string& file, uid_t uid, DWORD& type,
                    std::vector<BYTE>& data);
DWORD WriteValueFile(int folder, const std::string& file, DWORD type, const BYTE* data,
                     DWORD size);
DWORD DeleteValueFile(int folder, const std::string& file);

// Whether a value of this type may have this many bytes.
bool IsValidValueShape(DWORD type, DWORD size);

}  // namespace xps::registry
