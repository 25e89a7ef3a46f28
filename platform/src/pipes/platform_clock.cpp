// Sleep and the time scale of the platform clock.
#include "platform_clock.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "win/pipes.h"

namespace xps::pipes {
namespace {

constexpr DWORD kMaxScale = 1000000;

DWORD ScaleFromEnvironment() {
    const char* text = std::getenv("XPS_PLATFORM_TIME_SCALE");
    if (!text || !*text) return 1;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0' || value < 1 || value > kMaxScale) return 1;
    return static_cast<DWORD>(value);
}

std::atomic<DWORD> g_scale{0};  // 0: not read from the environment yet

}  // namespace

std::chrono::microseconds RealDuration(DWORD milliseconds) {
    const auto scale = static_cast<long long>(XpsPlatformTimeScale());
    return std::chrono::microseconds(static_cast<long long>(milliseconds) * 1000 / scale);
}

RealClock::time_point DeadlineAfter(DWORD milliseconds) {
    if (milliseconds == INFINITE) return RealClock::time_point::max();
    return RealClock::now() + RealDuration(milliseconds);
}

}  // namespace xps::pipes

void XpsSetPlatformTimeScale(DWORD scale) {
    if (scale < 1) scale = 1;
    if (scale > xps::pipes::kMaxScale) scale = xps::pipes::kMaxScale;
    xps::pipes::g_scale.store(scale, std::memory_order_relaxed);
}

DWORD XpsPlatformTimeScale() {
    DWORD scale = xps::pipes::g_scale.load(std::memory_order_relaxed);
    if (scale == 0) {
        DWORD expected = 0;
        xps::pipes::g_scale.compare_exchange_strong(expected, xps::pipes::ScaleFromEnvironment());
        scale = xps::pipes::g_scale.load(std::memory_order_relaxed);
    }
    return scale;
}

void Sleep(DWORD dwMilliseconds) {
    if (dwMilliseconds == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(xps::pipes::RealDuration(dwMilliseconds));
}
