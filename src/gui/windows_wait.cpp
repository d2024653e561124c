#include "gui/windows_wait.h"

#include <QEventLoop>

#include "gui/display_end.h"
#include "gui/gui_call_queue.h"
#include "gui/gui_inbox.h"
#include "gui/input_free_wait.h"
#include "platform/thread.h"
#include "platform/worker_start.h"

using tavix::platform::StartWorkerThread;

namespace tavix::gui {

namespace {

// The worker has returned by the time its end is queued; this only closes the handle.
constexpr std::uint32_t kEndWaitMs = 1000;

// Ends the GUI thread's wait when the worker's work is over, by its return or by an exception.
class EndOfWork {
 public:
  EndOfWork(const GuiCallQueue& calls, QEventLoop& loop) : calls_(calls), loop_(loop) {}
  ~EndOfWork() {
    QEventLoop& loop = loop_;
    calls_.post([&loop] { loop.quit(); });
  }
  EndOfWork(const EndOfWork&) = delete;
  EndOfWork& operator=(const EndOfWork&) = delete;

 private:
  const GuiCallQueue& calls_;
  QEventLoop& loop_;
};

}  // namespace

void RunWhileWindowsWait(std::string name, const std::function<void()>& work, CloseCut cut) {
  if (!isGuiThread()) {
    work();
    return;
  }
  QEventLoop loop;
  GuiCallQueue calls;
  // Queued to the GUI thread, so work that ends before exec() still ends the wait.
  auto worker = StartWorkerThread(std::move(name), [&] {
    // However the work ends: an exception it lets out ends only this thread, never the wait.
    const EndOfWork ended(calls, loop);
    work();
    return 0u;
  });
  if (!worker) {
    work();
    return;
  }
  if (DisplayGone()) {
    WaitOutWorkerOfClose(worker, cut);
  } else {
    CloseWatch watch(worker, cut);
    execWithoutUserInput(loop, cut == CloseCut::Never ? WaitOn::LocalWork : WaitOn::Device);
  }
  tavix::platform::endThread(worker, kEndWaitMs);
}

}  // namespace tavix::gui
