#include "login/device_search_dialog_wait.h"

#include <QEventLoop>
#include <QMetaObject>

#include "platform/thread.h"
#include "platform/worker_start.h"

namespace tavix::login {

void runWhileWindowsWait(std::string name, std::function<void()> call) {
  QEventLoop loop;
  auto worker = StartWorkerThread(std::move(name), [&] {
    call();
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    return 0u;
  });
  if (!worker) {
    call();
    return;
  }
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  platform::endThread(worker, 1000);
}

}  // namespace tavix::login
