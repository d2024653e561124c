#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace tavix::gui {

// How a worker thread calls into a window: the call, with its arguments copied into the
// function object, is queued to the window's thread and post() returns at once. After
// close() (the window is going) further calls are dropped, so a late worker never
// reaches a destroyed window.
class GuiCallQueue {
 public:
  explicit GuiCallQueue(QObject* window);
  ~GuiCallQueue();
  GuiCallQueue(const GuiCallQueue&) = delete;
  GuiCallQueue& operator=(const GuiCallQueue&) = delete;

  // Returns false when the window has gone.
  bool post(std::function<void()> call) const;

  void close();

 private:
  struct Target {
    std::mutex lock;
    QObject* window;
  };
  std::shared_ptr<Target> target_;
};

}  // namespace tavix::gui
