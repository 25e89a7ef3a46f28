// Pipe names to socket paths.
#include "pipe_path.h"

#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/file_name_encoding.h"
#include "security/file_system_identity.h"
#include "security/user_runtime_folder.h"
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

// Why the pipe folder was last refused on this thread, for the one who asks.
thread_local std::string t_folderRefusal;

DWORD Refuse(DWORD error, std::string why) {
    t_folderRefusal = std::move(why);
    return error;
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string WithoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder == "/") folder.clear();
    return folder;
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
    t_folderRefusal.clear();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        return Refuse(error == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED,
                      "cannot make the pipe folder " + folder + ": " + std::strerror(error));
    }
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0)
        return Refuse(ERROR_ACCESS_DENIED, "cannot examine the pipe folder " + folder + ": " + std::strerror(errno));
    const std::string user = " of user " + std::to_string(uid);
    if (S_ISLNK(info.st_mode))
        return Refuse(ERROR_ACCESS_DENIED, "the pipe folder" + user + " " + folder + " is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return Refuse(ERROR_ACCESS_DENIED, "the pipe folder" + user + " " + folder + " is not a folder");
    if (info.st_uid != uid)
        return Refuse(ERROR_ACCESS_DENIED, "the pipe folder" + user + " " + folder + " belongs to user " +
                                               std::to_string(info.st_uid));
    if ((info.st_mode & 07777) != 0700)
        return Refuse(ERROR_ACCESS_DENIED,
                      "the pipe folder" + user + " " + folder + " has mode " + ModeText(info.st_mode) + ", not 0700");
    return ERROR_SUCCESS;
}

}  // namespace xps::pipes

std::string XpsPipeRuntimeFolder(unsigned int uid) {
    const uid_t user = static_cast<uid_t>(uid);
    if (const char* base = std::getenv("XPS_RUNTIME_DIR"); base && base[0] == '/')
        return xps::pipes::WithoutTrailingSlashes(base) + "/xps-pipes-" + std::to_string(uid);
    if (const std::string own =
            xps::security::UserRuntimeFolder(user, xps::security::RuntimeFolderSource::ProcessEnvironment);
        !own.empty())
        return xps::pipes::WithoutTrailingSlashes(own) + "/xps-pipes";
    return "/tmp/xps-pipes-" + std::to_string(uid);
}

std::string XpsTakePipeFolderRefusal() { return std::exchange(xps::pipes::t_folderRefusal, std::string()); }

BOOL XpsPipeSocketPath(LPCWSTR pipeName, std::string& path) {
    const DWORD error =
        xps::pipes::SocketPathForPipeName(pipeName, xps::security::CurrentFileSystemUser(), path);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
