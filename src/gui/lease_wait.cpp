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
  QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(platform::realDuration(ms)), &loop,
                     &QEventLoop::quit);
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
