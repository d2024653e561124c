/*
 * Maps window numbers to message sinks under one mutex. postMessage copies the sink's shared_ptr
 * under the lock and posts outside it, so an unregisterWindow racing with a post leaves that sink
 * alive for the call.
 */
#include "platform/window_messages.h"

#include <map>
#include <mutex>

namespace tavix::platform {
namespace {

struct Registry {
  std::mutex lock;
  std::map<WindowHandle, std::shared_ptr<MessageSink>> windows;
  WindowHandle next = 1;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

WindowHandle registerWindow(std::shared_ptr<MessageSink> sink) {
  auto& r = registry();
  std::lock_guard guard(r.lock);
  // Numbers start at 1 and are not reused, so an unregistered window's number finds nothing later.
  const WindowHandle handle = r.next++;
  r.windows.emplace(handle, std::move(sink));
  return handle;
}

void unregisterWindow(WindowHandle handle) {
  auto& r = registry();
  std::lock_guard guard(r.lock);
  r.windows.erase(handle);
}

bool postMessage(WindowHandle handle, std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  std::shared_ptr<MessageSink> sink;
  {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    const auto it = r.windows.find(handle);
    if (it == r.windows.end()) return false;
    sink = it->second;
  }
  sink->post(msg, wParam, lParam);
  return true;
}

}  // namespace tavix::platform
