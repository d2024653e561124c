#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace tavix::gui {

// How a worker thread calls into a window: the call, with its arguments copied into the
// function object, goes through the GUI thread's inbox (gui_inbox.h) and post() returns at
// once. After close() (the window is going) further calls are refused and those still
// queued are dropped when their turn comes, so a late worker never reaches a destroyed
// window. Construct and close on the GUI thread; post from any thread.
class GuiCallQueue {
 public:
  GuiCallQueue();
  ~GuiCallQueue();
  GuiCallQueue(const GuiCallQueue&) = delete;
  GuiCallQueue& operator=(const GuiCallQueue&) = delete;

  // Returns false when the window has gone.
  bool post(std::function<void()> call) const;

  void close();

 private:
  struct Target {
    std::mutex lock;
    bool open = true;
  };
  std::shared_ptr<Target> target_;
};

}  // namespace tavix::gui
