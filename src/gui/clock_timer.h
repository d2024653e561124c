#pragma once

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "platform/clock.h"

namespace tavix::gui {

// A single-shot timer on the program's clock, made and used on the GUI thread: `reached` runs
// from the thread's event loop (never inside start) once the clock reaches the deadline, however
// the clock's scale changes meanwhile, on any thread. It wakes the thread at that end only, not to
// look at the clock in between.
class ClockTimer {
 public:
  explicit ClockTimer(std::function<void()> reached);
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  // Starts anew with this end.
  void start(platform::ClockDeadline end);
  void stop();

 private:
  void startLeft();

  std::function<void()> reached_;
  platform::ClockDeadline end_;
  QTimer timer_;
  // What a call queued by a change of scale finds gone once the timer is.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
  // Goes first: no call is queued once the timer is going.
  std::optional<platform::ScaleWatch> scaleWatch_;
};

}  // namespace tavix::gui
