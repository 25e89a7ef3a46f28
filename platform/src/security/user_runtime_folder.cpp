#include "security/user_runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace xps::security {

std::string UserRuntimeFolder(uid_t uid, RuntimeFolderSource source) {
    const char* xdg = source == RuntimeFolderSource::ProcessEnvironment && uid == getuid()
                          ? std::getenv("XDG_RUNTIME_DIR")
                          : nullptr;
    std::string folder = xdg && xdg[0] == '/' ? std::string(xdg) : "/run/user/" + std::to_string(uid);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
        (info.st_mode & 0077) != 0)
        return {};
    return folder;
}

}  // namespace xps::security
