#pragma once

#include <chrono>
#include <compare>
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

// The moment a time-out ends, on the program's clock. A wait looks at it again at least
// every kWaitSlice, so a scale set while the wait runs shortens or stretches what is left.
struct ClockDeadline {
  double nominalMs = 0.0;
  auto operator<=>(const ClockDeadline&) const = default;
};

inline constexpr std::chrono::milliseconds kWaitSlice{50};

// `ms` nominal milliseconds from now.
ClockDeadline clockDeadlineAfter(std::uint64_t ms);
// A deadline no wait reaches, for waits that end only on their event.
ClockDeadline neverDeadline();
bool deadlineReached(ClockDeadline deadline);
// How long to wait before looking again: what is left of the deadline at the current
// scale, at most kWaitSlice; zero once it is reached.
std::chrono::nanoseconds sliceUntil(ClockDeadline deadline);

}  // namespace tavix::platform
