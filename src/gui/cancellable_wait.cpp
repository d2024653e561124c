#include "gui/cancellable_wait.h"

#include <QEventLoop>

#include "gui/display_end.h"
#include "gui/gui_call_queue.h"
#include "platform/thread.h"
#include "platform/worker_start.h"

using tavix::platform::StartWorkerThread;

namespace tavix::gui {

namespace {

// The worker has returned by the time its end is queued; this only closes the handle.
constexpr std::uint32_t kEndWaitMs = 1000;

}  // namespace

bool CancellableWait::run(std::string name, const std::function<void()>& work) {
  cancelled_ = false;
  QEventLoop loop;
  GuiCallQueue calls;
  worker_ = StartWorkerThread(std::move(name), [&] {
    work();
    calls.post([&loop] { loop.quit(); });
    return 0u;
  });
  if (!worker_) {
    work();
    return true;
  }
  running_ = true;
  loop.exec();
  running_ = false;
  tavix::platform::endThread(worker_, kEndWaitMs);
  return !cancelled_;
}

void CancellableWait::cancel() {
  if (!running_) return;
  cancelled_ = true;
  tavix::platform::requestStop(worker_);
  // Once the display has gone no loop takes the worker's end: the close that follows finds it ended.
  if (DisplayGone()) tavix::platform::waitOne(worker_, tavix::platform::kInfinite);
}

}  // namespace tavix::gui
