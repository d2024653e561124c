#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>

namespace tavix::platform {

// Milliseconds on the program's steady clock. Tests compress the long waits of the
// session (seconds to minutes) with a time scale: every time-out and sleep of this
// layer lasts `scale` times its nominal length, and steadyMs() advances 1/scale times
// faster than real time, so code sees the nominal durations.
std::uint64_t steadyMs();

// Real duration that a nominal time-out of `ms` takes under the current scale.
std::chrono::nanoseconds realDuration(std::uint32_t ms);

// 1.0 is real time; 0.01 makes a nominal minute last 0.6 s. Wakes every ScaleWatch.
void setTimeScale(double scale);
double timeScale();

// The moment a time-out ends, on the program's clock. A wait parks until the real moment
// that matches it now, and works that moment out again when a ScaleWatch tells it the
// scale changed, so a scale set while the wait runs shortens or stretches what is left.
struct ClockDeadline {
  double nominalMs = 0.0;
  auto operator<=>(const ClockDeadline&) const = default;
};

// `ms` nominal milliseconds from now.
ClockDeadline clockDeadlineAfter(std::uint64_t ms);
// A deadline no wait reaches, for waits that end only on their event.
ClockDeadline neverDeadline();
bool deadlineReached(ClockDeadline deadline);
// The real time left until the deadline at the current scale: zero once it is reached, and
// at most kLongestRealWait, so that a deadline that never comes still gives a number.
std::chrono::nanoseconds realTimeUntil(ClockDeadline deadline);
inline constexpr std::chrono::hours kLongestRealWait{24};

// While it lives, every change of the scale calls `wake` on the thread that makes the
// change, so that a wait parked until a real moment works its end out again. `wake` must
// be quick, and must neither change the scale nor create or destroy a watch; it may set an
// event, so a watch is made and destroyed holding none of the waits' locks. Once the
// watch is destroyed, `wake` is no longer called and no call of it is under way.
class ScaleWatch {
 public:
  explicit ScaleWatch(std::function<void()> wake);
  ~ScaleWatch();
  ScaleWatch(const ScaleWatch&) = delete;
  ScaleWatch& operator=(const ScaleWatch&) = delete;

 private:
  friend void setTimeScale(double scale);
  std::function<void()> wake_;
  ScaleWatch* prev_ = nullptr;
  ScaleWatch* next_ = nullptr;
};

}  // namespace tavix::platform
