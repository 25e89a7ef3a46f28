// The system version that GetVersionExW reports. The host and the tests choose
// it with SetPlatformVersion or, before the first use, with the environment:
// XPS_PLATFORM_VERSION ("6.1" or "6.1.7601") and XPS_PLATFORM_SERVICE_PACK.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "win/winbase.h"

namespace {

constexpr DWORD kPlatformWin32Nt = 2;
constexpr SIZE_T kServicePackCapacity = 128;

struct VersionSetting {
    std::mutex lock;
    DWORD major = 10;
    DWORD minor = 0;
    DWORD build = 19045;
    WCHAR servicePack[kServicePackCapacity] = {};
};

// Reads "major.minor[.build]"; a malformed text changes nothing.
void ApplyVersionText(VersionSetting& setting, const char* text) {
    const char* end = text + std::strlen(text);
    DWORD parts[3] = {setting.major, setting.minor, setting.build};
    int count = 0;
    const char* p = text;
    while (count < 3) {
        DWORD value = 0;
        auto [next, error] = std::from_chars(p, end, value);
        if (error != std::errc()) return;
        parts[count++] = value;
        p = next;
        if (p == end) break;
        if (*p != '.') return;
        ++p;
    }
    if (p != end || count < 2) return;
    setting.major = parts[0];
    setting.minor = parts[1];
    setting.build = parts[2];
}

void ApplyServicePackText(VersionSetting& setting, const char* text) {
    const int length = static_cast<int>(::strnlen(text, kServicePackCapacity * 4));
    setting.servicePack[0] = 0;
    if (length == 0) return;
    const int converted = MultiByteToWideChar(CP_UTF8, 0, text, length, setting.servicePack,
                                              static_cast<int>(kServicePackCapacity - 1));
    setting.servicePack[converted > 0 ? converted : 0] = 0;
}

VersionSetting& Setting() {
    static VersionSetting setting;
    static std::once_flag fromEnvironment;
    std::call_once(fromEnvironment, [] {
        if (const char* version = std::getenv("XPS_PLATFORM_VERSION"))
            ApplyVersionText(setting, version);
        if (const char* servicePack = std::getenv("XPS_PLATFORM_SERVICE_PACK"))
            ApplyServicePackText(setting, servicePack);
    });
    return setting;
}

}  // namespace

void SetPlatformVersion(DWORD major, DWORD minor, const WCHAR* servicePack) {
    VersionSetting& setting = Setting();
    std::lock_guard guard(setting.lock);
    setting.major = major;
    setting.minor = minor;
    SIZE_T length = 0;
    if (servicePack)
        while (length < kServicePackCapacity - 1 && servicePack[length] != 0) {
            setting.servicePack[length] = servicePack[length];
            ++length;
        }
    setting.servicePack[length] = 0;
}

extern "C" BOOL GetVersionExW(OSVERSIONINFOW* lpVersionInformation) {
    if (!lpVersionInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    VersionSetting& setting = Setting();
    std::lock_guard guard(setting.lock);
    lpVersionInformation->dwMajorVersion = setting.major;
    lpVersionInformation->dwMinorVersion = setting.minor;
    lpVersionInformation->dwBuildNumber = setting.build;
    lpVersionInformation->dwPlatformId = kPlatformWin32Nt;
    std::memcpy(lpVersionInformation->szCSDVersion, setting.servicePack,
                sizeof setting.servicePack);
    return TRUE;
}
