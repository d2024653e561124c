#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace tavix::test {

// A long stretch of work (a download of megabytes) under sanitizers on a busy machine: half the
// test's time-out, so a wait that never ends fails by its own line while the test still runs.
inline constexpr qint64 kLongWorkBoundMs = TAVIX_TEST_TIMEOUT_MS / 2;

// Runs the GUI thread's queued work until `done` holds; false after a generous bound, which a
// long stretch of work (a download and a burn) may raise.
inline bool processEventsUntil(const std::function<bool()>& done, qint64 boundMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

}  // namespace tavix::test
