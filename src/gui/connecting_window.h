#pragma once

#include <functional>

namespace tavix::gui {

// A window that stays on screen in its connecting state while the next window sets
// itself up (the login window between a successful login and the main window's first
// paint), so the screen is never empty and the user keeps a way out.
class ConnectingWindow {
 public:
  virtual ~ConnectingWindow() = default;
  // While it is set, Cancel and Esc in the window call `cancel` instead of ending it.
  virtual void onCancel(std::function<void()> cancel) = 0;
  // The next window has painted: the connecting window goes.
  virtual void release() = 0;
};

}  // namespace tavix::gui
