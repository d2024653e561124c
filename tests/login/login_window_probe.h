#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/window_messages.h"

namespace tavix::test {

// A window for worker threads to post to: it records every message and lets a test wait
// for one under a generous ceiling.
class LoginWindowProbe : public tavix::platform::MessageSink {
 public:
  struct Posted {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };

  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    {
      std::lock_guard guard(lock_);
      posted_.push_back({msg, wParam, lParam});
    }
    changed_.notify_all();
  }

  // Waits until a message for which `match` holds has arrived; false at the ceiling.
  bool waitFor(const std::function<bool(const Posted&)>& match,
               std::chrono::milliseconds ceiling = std::chrono::seconds(30)) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, ceiling, [&] {
      for (const auto& p : posted_)
        if (match(p)) return true;
      return false;
    });
  }
  bool waitFor(std::uint32_t msg) {
    return waitFor([msg](const Posted& p) { return p.msg == msg; });
  }

  std::vector<Posted> posted() const {
    std::lock_guard guard(lock_);
    return posted_;
  }
  int count(std::uint32_t msg) const {
    int n = 0;
    for (const auto& p : posted()) n += p.msg == msg;
    return n;
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Posted> posted_;
};

// Registers a probe as a window for the lifetime of the object.
struct RegisteredProbe {
  RegisteredProbe() : handle(tavix::platform::registerWindow(probe)) {}
  ~RegisteredProbe() { tavix::platform::unregisterWindow(handle); }
  std::shared_ptr<LoginWindowProbe> probe = std::make_shared<LoginWindowProbe>();
  tavix::platform::WindowHandle handle;
};

}  // namespace tavix::test
