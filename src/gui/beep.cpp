/*
 * Holds one process-wide beep sink under a mutex. beep copies the sink under the lock and calls it
 * outside; with no sink it rings QApplication::beep.
 */
#include "gui/beep.h"

#include <QApplication>

#include <mutex>
#include <utility>

namespace tavix::gui {
namespace {

std::mutex g_beepLock;
std::function<void()> g_sink;

}  // namespace

void beep() {
  std::function<void()> sink;
  {
    std::lock_guard guard(g_beepLock);
    sink = g_sink;
  }
  // The call runs outside the lock, so a sink may itself call setBeepSink without deadlock.
  if (sink)
    sink();
  else
    QApplication::beep();
}

void setBeepSink(std::function<void()> sink) {
  std::lock_guard guard(g_beepLock);
  g_sink = std::move(sink);
}

}  // namespace tavix::gui
