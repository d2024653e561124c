#pragma once

#include <functional>

#include "support_qt/process_events_until.h"

namespace tavix::test {

// The waits of a test whose cases each wait: once one has run out its ceiling, the later ones fail
// at once instead of each running out its own, so the test fails within one ceiling, well inside
// its time-out, however many cases follow.
class StoppingWaits {
 public:
  // As processEventsUntil, with its bound when given one.
  template <typename... Bound>
  bool until(const std::function<bool()>& done, Bound... boundMs) {
    if (!missed_) missed_ = !processEventsUntil(done, boundMs...);
    return !missed_;
  }
  bool missed() const { return missed_; }

 private:
  bool missed_ = false;
};

}  // namespace tavix::test
