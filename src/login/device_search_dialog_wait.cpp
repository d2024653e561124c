/*
 * Runs a call on a named worker thread while a local event loop without user input spins, until
 * the worker posts the loop's quit through a GUI call queue.
 */
#include "login/device_search_dialog_wait.h"

#include <QEventLoop>

#include "gui/gui_call_queue.h"
#include "gui/input_free_wait.h"
#include "platform/thread.h"
#include "platform/worker_start.h"

using tavix::platform::StartWorkerThread;

namespace tavix::login {

void runWhileWindowsWait(std::string name, std::function<void()> call) {
  QEventLoop loop;
  tavix::gui::GuiCallQueue calls;
  auto worker = StartWorkerThread(std::move(name), [&] {
    call();
    calls.post([&loop] { loop.quit(); });
    return 0u;
  });
  // With no worker, the call runs on this thread.
  if (!worker) {
    call();
    return;
  }
  tavix::gui::execWithoutUserInput(loop);
  platform::endThread(worker, 1000);
}

}  // namespace tavix::login
