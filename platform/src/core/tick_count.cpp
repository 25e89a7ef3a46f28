// Milliseconds of the monotonic clock, which on Linux counts from boot.
#include <chrono>

#include "win/winbase.h"

extern "C" {

ULONGLONG GetTickCount64() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

// Wraps after about 49.7 days, as callers of the 32-bit count expect.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFFu); }

}  // extern "C"
