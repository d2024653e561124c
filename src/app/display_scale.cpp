/*
 * Keeps one replaceable DPI source behind a mutex and turns its answer into the shared state's
 * resolution and scale.
 */
#include "app/display_scale.h"

#include <mutex>

#include "app/kernel_object.h"

using tavix::app::DisplayDpi;

namespace {

std::mutex& sourceLock() {
  static std::mutex lock;
  return lock;
}

std::function<DisplayDpi()>& dpiSource() {
  static std::function<DisplayDpi()> source;
  return source;
}

}  // namespace

namespace tavix::app {

void SetDisplayDpiSource(std::function<DisplayDpi()> source) {
  std::lock_guard guard(sourceLock());
  dpiSource() = std::move(source);
}

}  // namespace tavix::app

BOOL SetDisplayScale() {
  DisplayDpi dpi;
  {
    std::lock_guard guard(sourceLock());
    // The source is called under the lock, so a concurrent replacement waits until the call
    // returns.
    if (dpiSource()) dpi = dpiSource()();
  }
  g_lpApp->w_LogPixelsX = dpi.x;
  g_lpApp->w_LogPixelsY = dpi.y;
  // A resolution of 144 by 144 gives a scale of 1.5.
  g_lpApp->fl_DisplayScale = static_cast<float>(dpi.x / 96.0);
  return 1;
}
