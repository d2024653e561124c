#include "platform/clock.h"

#include <atomic>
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

}  // namespace tavix::platform
