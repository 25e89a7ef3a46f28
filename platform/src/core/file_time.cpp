#include <chrono>

#include "win/com.h"

namespace {
// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ULL;
}  // namespace

extern "C" HRESULT CoFileTimeNow(FILETIME* lpFileTime) {
    if (!lpFileTime) return E_POINTER;
    using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;
    const auto sinceUnixEpoch =
        std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    const ULONGLONG value = kUnixEpochAsFileTime + static_cast<ULONGLONG>(sinceUnixEpoch.count());
    lpFileTime->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    lpFileTime->dwHighDateTime = static_cast<DWORD>(value >> 32);
    return S_OK;
}
