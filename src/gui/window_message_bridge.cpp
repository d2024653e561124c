#include "gui/window_message_bridge.h"

#include <QCoreApplication>

#include "gui/gui_inbox.h"

namespace tavix::gui {

QEvent::Type WindowMessageEvent::eventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Holds the window only while it is registered. A post goes through the GUI thread's inbox,
// in one order with the windows' queued calls, and is delivered there only if the
// registration still holds, so no message ever reaches a dead object.
class WindowRegistration::Sink : public platform::MessageSink, public std::enable_shared_from_this<Sink> {
 public:
  explicit Sink(QObject* window) : window_(window) {}

  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    postToGuiThread([sink = shared_from_this(), msg, wParam, lParam] { sink->deliver(msg, wParam, lParam); });
  }

  void deliver(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    QObject* window = nullptr;
    {
      std::lock_guard guard(lock_);
      window = window_;
    }
    // Detaching happens on this thread too, so the window cannot go during the call.
    if (!window) return;
    WindowMessageEvent event(msg, wParam, lParam);
    QCoreApplication::sendEvent(window, &event);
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
  openGuiInbox();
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
