#pragma once

#include <QObject>
#include <QTimer>

#include "gui/program_close.h"

namespace tavix::test {

// A ceiling for a wait that only the event the test makes should end: past it, the program's close
// begins, which ends every wait for another copy and every wait on the device, so a wait that missed
// its event fails its case by its own line rather than the whole test's time.
class WaitBound {
 public:
  explicit WaitBound(int ms) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      reached_ = true;
      tavix::gui::BeginProgramClose();
    });
    timer_.start(ms);
  }
  WaitBound(const WaitBound&) = delete;
  WaitBound& operator=(const WaitBound&) = delete;

  // Stops the ceiling, once the wait has ended; whether it had been reached.
  bool end() {
    timer_.stop();
    return reached_;
  }

 private:
  QTimer timer_;
  bool reached_ = false;
};

}  // namespace tavix::test
