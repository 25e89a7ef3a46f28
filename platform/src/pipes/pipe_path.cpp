// Pipe names to socket paths.
#include "pipe_path.h"

#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "core/file_name_encoding.h"
#include "security/file_system_identity.h"
#include "win/pipes.h"
#include "win/winbase.h"

namespace xps::pipes {
namespace {

constexpr std::u16string_view kPipePrefix = u"\\\\.\\pipe\\";
constexpr size_t kMaxPipeNameLength = 256;

// Pipe names compare without regard to the case of ASCII letters.
char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithPrefix(std::u16string_view name) {
    if (name.size() < kPipePrefix.size()) return false;
    for (size_t i = 0; i < kPipePrefix.size(); ++i)
        if (FoldCase(name[i]) != kPipePrefix[i]) return false;
    return true;
}

}  // namespace

DWORD SocketPathForPipeName(const WCHAR* pipeName, uid_t uid, std::string& path) {
    if (!pipeName) return ERROR_INVALID_NAME;
    const std::u16string_view name(pipeName);
    if (!StartsWithPrefix(name)) return ERROR_INVALID_NAME;
    const std::u16string_view own = name.substr(kPipePrefix.size());
    if (own.empty() || own.size() > kMaxPipeNameLength) return ERROR_INVALID_NAME;
    std::string encoded;
    try {
        if (!xps::text::AppendEncodedFileName(encoded, own)) return ERROR_INVALID_NAME;
        std::string full = XpsPipeRuntimeFolder(uid) + "/" + encoded;
        if (full.size() >= sizeof(sockaddr_un{}.sun_path)) return ERROR_INVALID_NAME;
        path = std::move(full);
        return ERROR_SUCCESS;
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

DWORD PrepareRuntimeFolder(uid_t uid) {
    const std::string folder = XpsPipeRuntimeFolder(uid);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) return ERROR_ACCESS_DENIED;
    if (!S_ISDIR(info.st_mode) || info.st_uid != uid || (info.st_mode & 0777) != 0700)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

}  // namespace xps::pipes

std::string XpsPipeRuntimeFolder(unsigned int uid) {
    const char* base = std::getenv("XPS_RUNTIME_DIR");
    std::string folder = (base && base[0] == '/') ? std::string(base) : std::string("/tmp");
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();
    return folder + "/xps-pipes-" + std::to_string(uid);
}

BOOL XpsPipeSocketPath(LPCWSTR pipeName, std::string& path) {
    const DWORD error =
        xps::pipes::SocketPathForPipeName(pipeName, xps::security::CurrentFileSystemUser(), path);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
