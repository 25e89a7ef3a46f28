// Where a pipe lives: the runtime folder of its user and the socket path that a
// pipe name maps to.
#pragma once

#include <sys/types.h>

#include <string>

#include "win/types.h"

namespace xps::pipes {

// The socket path for a pipe name ("\\.\pipe\" + 1 to 256 characters) in the
// folder of `uid`; ERROR_SUCCESS or ERROR_INVALID_NAME.
DWORD SocketPathForPipeName(const WCHAR* pipeName, uid_t uid, std::string& path);

// Makes the user's runtime folder when it is missing and checks that it is a
// folder (not a link) of that user with mode 0700; ERROR_SUCCESS, ERROR_ACCESS_DENIED
// or ERROR_PATH_NOT_FOUND.
DWORD PrepareRuntimeFolder(uid_t uid);

}  // namespace xps::pipes
