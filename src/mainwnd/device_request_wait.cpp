#include "mainwnd/device_request_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <thread>

namespace tavix::mainwnd {

void RunDeviceRequest(const std::function<void()>& request) {
  const auto* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) {
    request();
    return;
  }
  QEventLoop loop;
  // Queued to the loop, so a request that ends before exec() still ends the wait.
  std::thread worker([&] {
    request();
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
}

}  // namespace tavix::mainwnd
