#include "gui/clock_timer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <utility>

#include "gui/gui_inbox.h"

namespace tavix::gui {

ClockTimer::ClockTimer(std::function<void()> reached) : reached_(std::move(reached)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    if (!platform::deadlineReached(end_)) {
      startLeft();
      return;
    }
    scaleWatch_.reset();
    reached_();
  });
}

void ClockTimer::start(platform::ClockDeadline end) {
  end_ = end;
  // The scale is set on any thread; the timer is set again on the GUI thread, if it is still there.
  if (!scaleWatch_) {
    scaleWatch_.emplace([this, alive = std::weak_ptr<void>(alive_)] {
      postToGuiThread([this, alive] {
        if (alive.lock() && timer_.isActive()) startLeft();
      });
    });
  }
  startLeft();
}

void ClockTimer::stop() {
  timer_.stop();
  scaleWatch_.reset();
}

void ClockTimer::startLeft() {
  // A QTimer holds at most INT_MAX ms; a longer wait looks at its end again then.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(platform::realTimeUntil(end_));
  timer_.start(std::min<std::chrono::milliseconds>(left, std::chrono::milliseconds(INT_MAX)));
}

}  // namespace tavix::gui
