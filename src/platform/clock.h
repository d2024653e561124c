#pragma once

#include <chrono>
#include <cstdint>

namespace tavix::platform {

// Milliseconds on the program's steady clock. Tests compress the long waits of the
// session (seconds to minutes) with a time scale: every time-out and sleep of this
// layer lasts `scale` times its nominal length, and steadyMs() advances 1/scale times
// faster than real time, so code sees the nominal durations.
std::uint64_t steadyMs();

// Real duration that a nominal time-out of `ms` takes under the current scale.
std::chrono::nanoseconds realDuration(std::uint32_t ms);

// 1.0 is real time; 0.01 makes a nominal minute last 0.6 s.
void setTimeScale(double scale);
double timeScale();

}  // namespace tavix::platform
