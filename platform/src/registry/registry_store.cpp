// Key folders and value files.
#include "registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "win/registry.h"

namespace xps::registry {
namespace {

constexpr size_t kTypeBytes = 4;

// Each value file begins with its type, little-endian.
void PutType(BYTE* out, DWORD type) {
    for (size_t i = 0; i < kTypeBytes; ++i) out[i] = static_cast<BYTE>(type >> (8 * i));
}
DWORD GetType(const BYTE* in) {
    DWORD type = 0;
    for (size_t i = 0; i < kTypeBytes; ++i) type |= static_cast<DWORD>(in[i]) << (8 * i);
    return type;
}

DWORD OwnedFolder(int fd, uid_t uid) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid)
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// Makes every missing folder of an absolute path with mode 0700.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool WriteAll(int fd, const BYTE* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

bool IsValidValueShape(DWORD type, DWORD size) {
    if (size > kMaxRegistryValueBytes) return false;
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
        case REG_MULTI_SZ:
            return size % 2 == 0;
        case REG_DWORD:
            return size == 4;
        case REG_QWORD:
            return size == 8;
        case REG_NONE:
        case REG_BINARY:
            return true;
        default:
            return false;
    }
}

DWORD OpenKeyFolder(const RegistryKey& key, bool create, int& folder, bool* created) {
    folder = -1;
    if (created) *created = false;
    const std::string root = XpsRegistryFolder(key.uid);
    if (root.empty()) return ERROR_FILE_NOT_FOUND;
    if (create && !MakeFolders(root)) return ERROR_ACCESS_DENIED;
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    DWORD error = OwnedFolder(fd, key.uid);
    for (size_t i = 0; error == ERROR_SUCCESS && i < key.entries.size(); ++i) {
        const char* name = key.entries[i].c_str();
        int next = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            if (mkdirat(fd, name, 0700) == 0) {
                if (created && i + 1 == key.entries.size()) *created = true;
            } else if (errno != EEXIST) {
                error = ERROR_ACCESS_DENIED;
                break;
            }
            next = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
            break;
        }
        close(fd);
        fd = next;
        error = OwnedFolder(fd, key.uid);
    }
    if (error != ERROR_SUCCESS) {
        close(fd);
        return error;
    }
    folder = fd;
    return ERROR_SUCCESS;
}

DWORD ReadValueFile(int folder, const std::string& file, uid_t uid, DWORD& type,
                    std::vector<BYTE>& data) {
    const int fd = openat(folder, file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    struct stat info {};
    DWORD error = ERROR_SUCCESS;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != uid) {
        error = ERROR_ACCESS_DENIED;
    } else if (info.st_size < static_cast<off_t>(kTypeBytes) ||
               info.st_size > static_cast<off_t>(kTypeBytes + kMaxRegistryValueBytes)) {
        error = ERROR_INVALID_DATA;
    } else {
        std::vector<BYTE> bytes(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done != bytes.size()) {
            error = ERROR_INVALID_DATA;
        } else {
            type = GetType(bytes.data());
            data.assign(bytes.begin() + kTypeBytes, bytes.end());
            if (!IsValidValueShape(type, static_cast<DWORD>(data.size()))) error = ERROR_INVALID_DATA;
        }
    }
    close(fd);
    return error;
}

DWORD WriteValueFile(int folder, const std::string& file, DWORD type, const BYTE* data,
                     DWORD size) {
    const std::string temp = "t_" + std::to_string(getpid()) + "_" +
                             std::to_string(g_tempCounter.fetch_add(1, std::memory_order_relaxed));
    const int fd =
        openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return ERROR_ACCESS_DENIED;
    BYTE header[kTypeBytes];
    PutType(header, type);
    bool ok = WriteAll(fd, header, sizeof(header)) && (size == 0 || WriteAll(fd, data, size)) &&
              fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && renameat(folder, temp.c_str(), folder, file.c_str()) == 0) return ERROR_SUCCESS;
    unlinkat(folder, temp.c_str(), 0);
    return ERROR_ACCESS_DENIED;
}

DWORD DeleteValueFile(int folder, const std::string& file) {
    if (unlinkat(folder, file.c_str(), 0) == 0) return ERROR_SUCCESS;
    return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
}

}  // namespace xps::registry
