// A user's own runtime folder, for what the platform keeps per user (pipes,
// temporary files).
#pragma once

#include <sys/types.h>

#include <string>

namespace xps::security {

enum class RuntimeFolderSource {
    // Only what the user's account has: the system's /run/user/UID.
    Account,
    // $XDG_RUNTIME_DIR when `uid` is the user this process runs as, else the
    // system's /run/user/UID.
    ProcessEnvironment,
};

// The folder, when it is a folder (not a link) of `uid` that no one else may
// enter; else empty.
std::string UserRuntimeFolder(uid_t uid, RuntimeFolderSource source);

}  // namespace xps::security
