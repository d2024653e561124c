#include "gui/lease_wait.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

#include "gui/clock_timer.h"
#include "gui/gui_inbox.h"
#include "gui/input_free_wait.h"
#include "gui/program_close.h"
#include "platform/clock.h"
#include "platform/lease_pause.h"
#include "platform/other_copy_wait.h"
#include "platform/thread.h"

namespace tavix::gui {
namespace {

bool pauseKeepingWindowsUp(std::uint32_t ms) {
  // The close path's own saving pauses plainly: its windows are going, and a nested loop there
  // would let events reach them half-closed. The retries still give the lease holder its time.
  if (!isGuiThread() || ProgramClosing()) return platform::sleepMs(ms);
  QEventLoop loop;
  // The pause is measured on the program's clock.
  ClockTimer pauseEnd([&loop] { loop.quit(); });
  pauseEnd.start(platform::clockDeadlineAfter(ms));
  // The signal's close runs among the events the loop takes; the wait ends once they are done.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                   [&loop] {
                     if (ProgramClosing()) loop.quit();
                   });
  execWithoutUserInput(loop, platform::inOtherCopyWait() ? WaitOn::OtherCopy : WaitOn::LocalWork);
  return !ProgramClosing() && !platform::otherCopyWaitCut();
}

}  // namespace

void installWindowLeaseWait() { platform::setLeasePause(pauseKeepingWindowsUp); }

}  // namespace tavix::gui
