// Taking the preview application's pipe name from the user's registry.
#include "filters/printpreview/registry_rendezvous.h"

#include <vector>

#include "filters/printpreview/preview_names.h"
#include "win/pipes.h"
#include "win/registry.h"

namespace xps::preview {
namespace {

class KeyHolder {
public:
    ~KeyHolder() {
        if (key) RegCloseKey(key);
    }
    HKEY key = nullptr;
};

// Sleeps between tries; false when the stop event ends the pause.
bool PauseBeforeRetry(HANDLE stopEvent) {
    if (!stopEvent) {
        Sleep(kRegistryRetryMilliseconds);
        return true;
    }
    return WaitForSingleObject(stopEvent, kRegistryRetryMilliseconds) == WAIT_TIMEOUT;
}

}  // namespace

HRESULT TakeRendezvousPipeName(const std::u16string& keyPath, const std::u16string& valueName,
                               HANDLE stopEvent, std::u16string& pipeName) {
    KeyHolder hive;
    if (RegOpenCurrentUser(KEY_ALL_ACCESS, &hive.key) != ERROR_SUCCESS) return E_FAIL;

    KeyHolder key;
    for (int attempt = 0;; ++attempt) {
        if (RegOpenKeyExW(hive.key, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key.key) == ERROR_SUCCESS)
            break;
        key.key = nullptr;
        if (attempt >= kRegistryRetries || !PauseBeforeRetry(stopEvent)) return E_FAIL;
    }

    DWORD type = REG_NONE;
    DWORD size = 0;
    for (int attempt = 0;; ++attempt) {
        const LSTATUS status =
            RegQueryValueExW(key.key, valueName.c_str(), nullptr, &type, nullptr, &size);
        if (status == ERROR_SUCCESS) break;
        if (status != ERROR_FILE_NOT_FOUND || attempt >= kRegistryRetries ||
            !PauseBeforeRetry(stopEvent))
            return E_FAIL;
    }
    // The value comes from another program: its type and size are checked
    // before they size anything, and the text is read with room for a terminator.
    if (type != REG_SZ || size == 0 || size % 2 != 0 || size > kMaxRendezvousValueBytes) return E_FAIL;
    std::vector<WCHAR> text(size / 2 + 1, u'\0');
    DWORD read = size;
    if (RegQueryValueExW(key.key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &read) != ERROR_SUCCESS ||
        type != REG_SZ || read > size)
        return E_FAIL;
    RegDeleteValueW(key.key, valueName.c_str());
    const std::u16string name(text.data());  // up to the first terminator
    if (name.empty()) return E_FAIL;
    pipeName = RegistryPipeName(name);
    return S_OK;
}

}  // namespace xps::preview
