/*
 * Keeps a scaled program clock. Nominal time runs from a base at 1/scale the speed of the steady
 * clock, and deadlines are stored in nominal milliseconds. A deadline becomes a real wait using
 * whatever scale is current when it is asked. setTimeScale rebases the clock and then calls every
 * live ScaleWatch, kept in a linked list under its own lock, so parked waits recompute their ends.
 */
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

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

// The watches of the waits parked now. Their own lock, so that a wake may take the locks
// of the waits (never this one) and read the clock.
struct Watches {
  std::mutex lock;
  ScaleWatch* head = nullptr;
};

Watches& watches() {
  static Watches w;
  return w;
}

// The caller holds the clock's lock. At scale 0.01, 6 ms of real time since the base add 600
// nominal ms.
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
  // A nominal 1000 ms at scale 0.01 becomes 10 ms of real time.
  return std::chrono::nanoseconds(static_cast<std::int64_t>(ms * 1'000'000.0 * s.scale));
}

void setTimeScale(double scale) {
  {
    auto& s = clockState();
    std::lock_guard guard(s.lock);
    // Keep the nominal clock continuous across the change.
    s.nominalBaseMs = nominalNow(s);
    s.realBase = Steady::now();
    // A zero or negative scale falls back to real time.
    s.scale = scale > 0.0 ? scale : 1.0;
  }
  // The clock lock is released first, so a wake may read the clock while this holds the watches'
  // lock.
  auto& w = watches();
  std::lock_guard guard(w.lock);
  for (ScaleWatch* watch = w.head; watch; watch = watch->next_) watch->wake_();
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

bool deadlineReached(ClockDeadline deadline) { return realTimeUntil(deadline).count() == 0; }

std::chrono::nanoseconds realTimeUntil(ClockDeadline deadline) {
  auto& s = clockState();
  std::lock_guard guard(s.lock);
  const double leftMs = deadline.nominalMs - nominalNow(s);
  if (leftMs <= 0.0) return std::chrono::nanoseconds::zero();
  // Capped before the conversion: a deadline that never comes is infinitely far away.
  const double longestMs = std::chrono::duration<double, std::milli>(kLongestRealWait).count();
  const double realNs = std::ceil(std::min(leftMs * s.scale, longestMs) * 1'000'000.0);
  // Rounding up and the 1 ns floor keep any remaining time nonzero, so deadlineReached turns true
  // only at or past the deadline. A never deadline is infinite here and is capped to 24 hours.
  return std::max(std::chrono::nanoseconds(static_cast<std::int64_t>(realNs)), std::chrono::nanoseconds(1));
}

ScaleWatch::ScaleWatch(std::function<void()> wake) : wake_(std::move(wake)) {
  auto& w = watches();
  std::lock_guard guard(w.lock);
  next_ = w.head;
  if (next_) next_->prev_ = this;
  w.head = this;
}

ScaleWatch::~ScaleWatch() {
  auto& w = watches();
  std::lock_guard guard(w.lock);
  (prev_ ? prev_->next_ : w.head) = next_;
  if (next_) next_->prev_ = prev_;
}

}  // namespace tavix::platform
