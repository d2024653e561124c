#include "gui/cancellable_wait.h"

#include <QEventLoop>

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
}

}  // namespace tavix::gui
