// The registry functions: key handles and argument rules in front of the store.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "registry_names.h"
#include "registry_store.h"
#include "security/file_system_identity.h"
#include "security/user_accounts.h"
#include "win/registry.h"

namespace xps::registry {
namespace {

// The key a handle names; HKEY_CURRENT_USER is the calling thread's root.
std::shared_ptr<RegistryKey> FindKey(HKEY key) {
    if (key == HKEY_CURRENT_USER) {
        auto root = std::make_shared<RegistryKey>();
        root->uid = xps::security::CurrentFileSystemUser();
        root->access = KEY_ALL_ACCESS;
        return root;
    }
    return LookupPlatformHandleAs<RegistryKey>(reinterpret_cast<HANDLE>(key), HandleKind::RegistryKey);
}

LSTATUS Status(DWORD error) { return static_cast<LSTATUS>(error); }

class FolderHolder {
public:
    ~FolderHolder() {
        if (fd >= 0) close(fd);
    }
    int fd = -1;
};

// Where a value of an open key lives, for work that needs `access` on the key.
struct ValuePlace {
    std::shared_ptr<RegistryKey> key;
    FolderHolder folder;
    std::string file;
};

DWORD OpenValue(HKEY hKey, REGSAM access, LPCWSTR valueName, ValuePlace& place) {
    place.key = FindKey(hKey);
    if (!place.key) return ERROR_INVALID_HANDLE;
    if ((place.key->access & access) == 0) return ERROR_ACCESS_DENIED;
    const DWORD named = ValueFileName(valueName, place.file);
    if (named != ERROR_SUCCESS) return named;
    return OpenKeyFolder(*place.key, false, place.folder.fd, nullptr);
}

LSTATUS OpenOrCreate(HKEY hKey, LPCWSTR lpSubKey, REGSAM samDesired, bool create, PHKEY phkResult,
                     DWORD* disposition) {
    if (!phkResult) return Status(ERROR_INVALID_PARAMETER);
    *phkResult = nullptr;
    try {
        auto parent = FindKey(hKey);
        if (!parent) return Status(ERROR_INVALID_HANDLE);
        std::vector<std::string> below;
        const DWORD named = KeyPathEntries(lpSubKey, below);
        if (named != ERROR_SUCCESS) return Status(named);
        if (create && !below.empty() && (parent->access & KEY_CREATE_SUB_KEY) == 0)
            return Status(ERROR_ACCESS_DENIED);
        auto key = std::make_shared<RegistryKey>(*parent);
        key->entries.insert(key->entries.end(), below.begin(), below.end());
        key->access = samDesired;
        FolderHolder folder;
        bool created = false;
        // A user's root always opens, as a hive always exists; its folder is
        // made with the first key below it.
        if (create || !key->entries.empty()) {
            const DWORD opened = OpenKeyFolder(*key, create, folder.fd, &created);
            if (opened != ERROR_SUCCESS) return Status(opened);
        }
        HANDLE handle = RegisterPlatformHandle(HandleKind::RegistryKey, key, HandleClose::ByOwner);
        if (!handle) return Status(ERROR_NOT_ENOUGH_MEMORY);
        *phkResult = reinterpret_cast<HKEY>(handle);
        if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return Status(ERROR_SUCCESS);
    } catch (...) {
        return Status(ERROR_NOT_ENOUGH_MEMORY);
    }
}

}  // namespace
}  // namespace xps::registry

std::string XpsRegistryFolder(unsigned int uid) {
    const char* base = std::getenv("XPS_REGISTRY_DIR");
    if (base && base[0] == '/') return std::string(base) + "/" + std::to_string(uid);
    std::string home = xps::security::AccountHomeFolder(static_cast<uid_t>(uid));
    if (home.empty()) return {};
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home == "/") home.clear();
    return home + "/.config/xps-registry";
}

LSTATUS RegOpenCurrentUser(REGSAM samDesired, PHKEY phkResult) {
    return xps::registry::OpenOrCreate(HKEY_CURRENT_USER, nullptr, samDesired, false, phkResult,
                                       nullptr);
}

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired,
                      PHKEY phkResult) {
    return xps::registry::OpenOrCreate(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/, LPWSTR /*lpClass*/,
                        DWORD /*dwOptions*/, REGSAM samDesired,
                        LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                        DWORD* lpdwDisposition) {
    return xps::registry::OpenOrCreate(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD* lpReserved, DWORD* lpType,
                         BYTE* lpData, DWORD* lpcbData) {
    using namespace xps::registry;
    if (lpReserved || (lpData && !lpcbData)) return Status(ERROR_INVALID_PARAMETER);
    try {
        ValuePlace place;
        DWORD error = OpenValue(hKey, KEY_QUERY_VALUE, lpValueName, place);
        if (error != ERROR_SUCCESS) return Status(error);
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        error = ReadValueFile(place.folder.fd, place.file, place.key->uid, type, data);
        if (error != ERROR_SUCCESS) return Status(error);
        const auto size = static_cast<DWORD>(data.size());
        if (lpType) *lpType = type;
        if (lpData) {
            if (*lpcbData < size) {
                *lpcbData = size;
                return Status(ERROR_MORE_DATA);
            }
            if (size != 0) std::memcpy(lpData, data.data(), size);
        }
        if (lpcbData) *lpcbData = size;
        return Status(ERROR_SUCCESS);
    } catch (...) {
        return Status(ERROR_NOT_ENOUGH_MEMORY);
    }
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                       const BYTE* lpData, DWORD cbData) {
    using namespace xps::registry;
    if (Reserved != 0 || (!lpData && cbData != 0) || !IsValidValueShape(dwType, cbData))
        return Status(ERROR_INVALID_PARAMETER);
    try {
        ValuePlace place;
        const DWORD error = OpenValue(hKey, KEY_SET_VALUE, lpValueName, place);
        if (error != ERROR_SUCCESS) return Status(error);
        return Status(WriteValueFile(place.folder.fd, place.file, dwType, lpData, cbData));
    } catch (...) {
        return Status(ERROR_NOT_ENOUGH_MEMORY);
    }
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    using namespace xps::registry;
    try {
        ValuePlace place;
        const DWORD error = OpenValue(hKey, KEY_SET_VALUE, lpValueName, place);
        if (error != ERROR_SUCCESS) return Status(error);
        return Status(DeleteValueFile(place.folder.fd, place.file));
    } catch (...) {
        return Status(ERROR_NOT_ENOUGH_MEMORY);
    }
}

LSTATUS RegCloseKey(HKEY hKey) {
    if (hKey == HKEY_CURRENT_USER) return xps::registry::Status(ERROR_SUCCESS);
    return xps::registry::Status(
        ReleasePlatformHandle(reinterpret_cast<HANDLE>(hKey), HandleKind::RegistryKey)
            ? ERROR_SUCCESS
            : ERROR_INVALID_HANDLE);
}
