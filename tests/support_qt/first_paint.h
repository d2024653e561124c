#pragma once

#include <QEvent>
#include <QObject>

#include <functional>
#include <utility>

namespace tavix::test {

// Installed as an event filter on a window: calls `then` at the window's first paint from then on,
// so a test can decide on the paint (a window that answers while the program waits).
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}
  bool painted() const { return painted_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      then_();
    }
    return false;
  }

 private:
  std::function<void()> then_;
  bool painted_ = false;
};

}  // namespace tavix::test
