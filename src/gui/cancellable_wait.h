#pragma once

#include <functional>
#include <string>

#include "platform/sync.h"

namespace tavix::gui {

// Runs a request on a worker while the GUI thread waits in a local event loop that still
// takes user input, so the window that shows the wait can offer a way out: cancel()
// asks the worker to stop (its socket waits and sleeps wake at once) and the wait ends
// as soon as the worker has returned (once the display has gone, cancel() itself waits for that).
// Run and cancel on the GUI thread.
class CancellableWait {
 public:
  // True when `work` ran to its end with no cancel() meanwhile.
  bool run(std::string name, const std::function<void()>& work);
  void cancel();
  bool running() const { return running_; }

 private:
  tavix::platform::Handle worker_;
  bool running_ = false;
  bool cancelled_ = false;
};

}  // namespace tavix::gui
