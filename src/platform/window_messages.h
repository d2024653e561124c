#pragma once

#include <cstdint>
#include <memory>

namespace tavix::platform {

// A window as worker threads see it: a number under which a window object may be
// registered. Posting to a number with no window does nothing, so a worker never
// reaches a window that has gone.
using WindowHandle = std::uint32_t;

constexpr std::uint32_t kWmUser = 0x0400;

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Queues the message for the window's own thread; never blocks on it.
  virtual void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Registers a window object and returns its handle (never 0).
WindowHandle registerWindow(std::shared_ptr<MessageSink> sink);
void unregisterWindow(WindowHandle handle);

// Returns false when no window is registered under the handle.
bool postMessage(WindowHandle handle, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace tavix::platform
