// Pipe names to socket paths.
#include "pipe_path.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "win/pipes.h"
#include "win/winbase.h"

namespace xps::pipes {
namespace {

constexpr std::u16string_view kPipePrefix = u"\\\\.\\pipe\\";
constexpr size_t kMaxPipeNameLength = 256;

bool IsSafeByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Pipe names compare without regard to the case of ASCII letters.
char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithPrefix(std::u16string_view name) {
    if (name.size() < kPipePrefix.size()) return false;
    for (size_t i = 0; i < kPipePrefix.size(); ++i)
        if (FoldCase(name[i]) != kPipePrefix[i]) return false;
    return true;
}

// The UTF-8 form of a pipe's own name with every unsafe byte as %XX; false for
// text that is not valid UTF-16.
bool EncodeName(std::u16string_view name, std::string& encoded) {
    std::u16string folded;
    folded.reserve(name.size());
    for (char16_t c : name) folded.push_back(FoldCase(c));
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, folded.data(),
                                         static_cast<int>(folded.size()), nullptr, 0, nullptr,
                                         nullptr);
    if (size <= 0) return false;
    std::string utf8(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, folded.data(),
                            static_cast<int>(folded.size()), utf8.data(), size, nullptr,
                            nullptr) != size)
        return false;
    static constexpr char kHex[] = "0123456789ABCDEF";
    encoded.clear();
    for (char raw : utf8) {
        const auto c = static_cast<unsigned char>(raw);
        if (IsSafeByte(c)) {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 0xF]);
        }
    }
    return true;
}

}  // namespace

uid_t CurrentFileSystemUser() {
    // An id of all ones changes nothing and makes the call report the current id.
    return static_cast<uid_t>(syscall(SYS_setfsuid, static_cast<uid_t>(-1)));
}

DWORD SocketPathForPipeName(const WCHAR* pipeName, uid_t uid, std::string& path) {
    if (!pipeName) return ERROR_INVALID_NAME;
    const std::u16string_view name(pipeName);
    if (!StartsWithPrefix(name)) return ERROR_INVALID_NAME;
    const std::u16string_view own = name.substr(kPipePrefix.size());
    if (own.empty() || own.size() > kMaxPipeNameLength) return ERROR_INVALID_NAME;
    std::string encoded;
    try {
        if (!EncodeName(own, encoded)) return ERROR_INVALID_NAME;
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
        xps::pipes::SocketPathForPipeName(pipeName, xps::pipes::CurrentFileSystemUser(), path);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
