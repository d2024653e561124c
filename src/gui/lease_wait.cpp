#include "gui/lease_wait.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>

#include "gui/gui_inbox.h"
#include "gui/input_free_wait.h"
#include "gui/program_close.h"
#include "platform/clock.h"
#include "platform/lease_pause.h"
#include "platform/thread.h"

namespace tavix::gui {
namespace {

bool pauseKeepingWindowsUp(std::uint32_t ms) {
  // The close path's own saving pauses plainly: its windows are going, and a nested loop there
  // would let events reach them half-closed. The retries still give the lease holder its time.
  if (!isGuiThread() || ProgramClosing()) return platform::sleepMs(ms);
  QEventLoop loop;
  // The pause is measured on the program's clock: one timer for what is left of it, set again
  // when the clock's scale changes meanwhile.
  const platform::ClockDeadline end = platform::clockDeadlineAfter(ms);
  QTimer left;
  left.setSingleShot(true);
  left.setTimerType(Qt::PreciseTimer);
  // A QTimer holds at most INT_MAX ms; a longer pause looks at its end again then.
  const auto startLeft = [&] {
    const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(platform::realTimeUntil(end));
    left.start(std::min<std::chrono::milliseconds>(leftMs, std::chrono::milliseconds(INT_MAX)));
  };
  QObject::connect(&left, &QTimer::timeout, &loop, [&] {
    if (platform::deadlineReached(end)) {
      loop.quit();
    } else {
      startLeft();
    }
  });
  startLeft();
  // The scale is set on any thread; the timer is set again on this one.
  const platform::ScaleWatch scaleWatch(
      [&loop, &startLeft] { QMetaObject::invokeMethod(&loop, startLeft, Qt::QueuedConnection); });
  // The signal's close runs among the events the loop takes; the wait ends once they are done.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                   [&loop] {
                     if (ProgramClosing()) loop.quit();
                   });
  execWithoutUserInput(loop);
  return !ProgramClosing();
}

}  // namespace

void installWindowLeaseWait() { platform::setLeasePause(pauseKeepingWindowsUp); }

}  // namespace tavix::gui
