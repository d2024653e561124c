#include "gui/lease_wait.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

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
  // The pause is measured on the program's clock, looked at again after each slice.
  const platform::ClockDeadline end = platform::clockDeadlineAfter(ms);
  QTimer slice;
  slice.setSingleShot(true);
  const auto startSlice = [&] { slice.start(std::chrono::ceil<std::chrono::milliseconds>(platform::sliceUntil(end))); };
  QObject::connect(&slice, &QTimer::timeout, &loop, [&] {
    if (platform::deadlineReached(end)) {
      loop.quit();
    } else {
      startSlice();
    }
  });
  startSlice();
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
