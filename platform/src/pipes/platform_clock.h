// The platform clock behind Sleep and the waits' time-outs: real time divided by
// the time scale, so that tests can run minutes of waiting in a moment.
#pragma once

#include <chrono>

#include "win/types.h"

namespace xps::pipes {

using RealClock = std::chrono::steady_clock;

// The real time that a wait of `milliseconds` platform milliseconds lasts.
std::chrono::microseconds RealDuration(DWORD milliseconds);

// When a wait of `milliseconds` that starts now ends (INFINITE: never, as
// RealClock::time_point::max()).
RealClock::time_point DeadlineAfter(DWORD milliseconds);

}  // namespace xps::pipes
