#include "gui/window_message_bridge.h"

#include <QCoreApplication>

namespace tavix::gui {

QEvent::Type WindowMessageEvent::eventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Holds the window only while it is registered: the lock makes a post and the end of
// the registration exclude each other, so no event is ever posted to a dead object.
class WindowRegistration::Sink : public platform::MessageSink {
 public:
  explicit Sink(QObject* window) : window_(window) {}

  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::lock_guard guard(lock_);
    if (window_) QCoreApplication::postEvent(window_, new WindowMessageEvent(msg, wParam, lParam));
  }

  void detach() {
    std::lock_guard guard(lock_);
    window_ = nullptr;
  }

 private:
  std::mutex lock_;
  QObject* window_;
};

WindowRegistration::WindowRegistration(QObject* window) : sink_(std::make_shared<Sink>(window)) {
  handle_ = platform::registerWindow(sink_);
}

WindowRegistration::~WindowRegistration() { release(); }

void WindowRegistration::release() {
  if (handle_ == 0) return;
  platform::unregisterWindow(handle_);
  sink_->detach();
  handle_ = 0;
}

}  // namespace tavix::gui
