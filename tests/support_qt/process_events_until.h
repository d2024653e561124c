#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace tavix::test {

// Runs the GUI thread's queued work until `done` holds; false after a generous bound.
inline bool processEventsUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

}  // namespace tavix::test
