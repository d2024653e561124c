#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

namespace tavix::platform {
namespace {

using Steady = std::chrono::steady_clock;

struct ScaledTime {
  std::mutex lock;
  double scale = 1.0;
  Steady::time_point realBase = Steady::now();
  double nominalBaseMs = 0.0;
};

ScaledTime& clockState() {
  static ScaledTime s;
  return s;
}

double nominalNow(ScaledTime& s) {
  const double realMs = std::chrono::duration<double, std::milli>(Steady::now() - s.realBase).count();
  return s.nominalBaseMs + realMs / s.scale;
}

}  // namespace

std::uint64_t steadyMs() {
  auto& s = clockState();
  std::lock_guard guard(s.lock);
  return static_cast<std::uint64_t>(nominalNow(s));
}

std::chrono::nanoseconds realDuration(std::uint32_t ms) {
  auto& s = clockState();
  std::lock_guard guard(s.lock);
  return std::chrono::nanoseconds(static_cast<std::int64_t>(ms * 1'000'000.0 * s.scale));
}

void setTimeScale(double scale) {
  auto& s = clockState();
  std::lock_guard guard(s.lock);
  // Keep the nominal clock continuous across the change.
  s.nominalBaseMs = nominalNow(s);
  s.realBase = Steady::now();
  s.scale = scale > 0.0 ? scale : 1.0;
}

double timeScale() {
  auto& s = clockState();
  std::lock_guard guard(s.lock);
  return s.scale;
}

ClockDeadline clockDeadlineAfter(std::uint64_t ms) {
  auto& s = clockState();
  std::lock_guard guard(s.lock);
  return {nominalNow(s) + static_cast<double>(ms)};
}

ClockDeadline neverDeadline() { return {std::numeric_limits<double>::infinity()}; }

bool deadlineReached(ClockDeadline deadline) { return sliceUntil(deadline).count() == 0; }

std::chrono::nanoseconds sliceUntil(ClockDeadline deadline) {
  auto& s = clockState();
  std::lock_guard guard(s.lock);
  const double leftMs = deadline.nominalMs - nominalNow(s);
  if (leftMs <= 0.0) return std::chrono::nanoseconds::zero();
  // Capped before the conversion: a deadline that never comes is infinitely far away.
  const double realMs = std::min(leftMs * s.scale, static_cast<double>(kWaitSlice.count()));
  return std::max(std::chrono::nanoseconds(static_cast<std::int64_t>(realMs * 1'000'000.0)),
                  std::chrono::nanoseconds(1));
}

}  // namespace tavix::platform
