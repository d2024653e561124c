#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "platform/window_messages.h"

namespace tavix::gui {

// A window message as it arrives on the window's own thread: the message number
// (WM_USER + n kept) with its two parameters.
class WindowMessageEvent : public QEvent {
 public:
  WindowMessageEvent(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
      : QEvent(eventType()), msg_(msg), wParam_(wParam), lParam_(lParam) {}

  static QEvent::Type eventType();

  std::uint32_t msg() const { return msg_; }
  std::uintptr_t wParam() const { return wParam_; }
  std::intptr_t lParam() const { return lParam_; }

 private:
  std::uint32_t msg_;
  std::uintptr_t wParam_;
  std::intptr_t lParam_;
};

// Gives a QObject a window handle that worker threads post to. Every post becomes a
// queued WindowMessageEvent; once the registration ends (at the latest with the
// object), posts to the handle do nothing.
class WindowRegistration {
 public:
  explicit WindowRegistration(QObject* window);
  ~WindowRegistration();
  WindowRegistration(const WindowRegistration&) = delete;
  WindowRegistration& operator=(const WindowRegistration&) = delete;

  platform::WindowHandle handle() const { return handle_; }

  // Ends the registration early, for a window that closes before it is destroyed.
  void release();

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  platform::WindowHandle handle_ = 0;
};

// One row of a window's message table: the message number and the member that serves it.
template <typename Window>
struct MessageRoute {
  std::uint32_t msg;
  void (Window::*serve)(std::uintptr_t wParam, std::intptr_t lParam);
};

// Serves a window message through the window's table; returns false for an event that
// is no window message or a number the table does not hold.
template <typename Window>
bool dispatchWindowMessage(Window& window, std::span<const MessageRoute<Window>> table, QEvent* event) {
  if (event->type() != WindowMessageEvent::eventType()) return false;
  const auto* message = static_cast<const WindowMessageEvent*>(event);
  for (const auto& route : table) {
    if (route.msg == message->msg()) {
      (window.*route.serve)(message->wParam(), message->lParam());
      return true;
    }
  }
  return false;
}

}  // namespace tavix::gui
