#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"
#include "support/devsim_fixture.h"

namespace tavix::testsupport {

// Compresses the program's clock once the simulator holds the request whose wait must run
// out: the `count`-th request to `path` has reached its log. What comes before it (the login,
// the set-up, the request's own connection) keeps real time; the wait already under way
// follows the new scale. A watcher thread looks, so the test may trigger the request from a
// call that blocks. The previous scale comes back when the object goes.
class CompressWhenHeld {
 public:
  CompressWhenHeld(const Devsim& devsim, std::string path, double scale, std::size_t count = 1)
      : previous_(tavix::platform::timeScale()), watcher_([this, &devsim, path = std::move(path), scale, count] {
          std::unique_lock guard(lock_);
          const auto until = std::chrono::steady_clock::now() + kBound;
          while (!ending_ && std::chrono::steady_clock::now() < until) {
            guard.unlock();
            const bool arrived = devsim.requestsTo(path).size() >= count;
            guard.lock();
            if (arrived) {
              tavix::platform::setTimeScale(scale);
              held_ = true;
              break;
            }
            changed_.wait_for(guard, kLook);
          }
          watched_ = true;
          changed_.notify_all();
        }) {}

  ~CompressWhenHeld() {
    {
      std::lock_guard guard(lock_);
      ending_ = true;
    }
    changed_.notify_all();
    watcher_.join();
    tavix::platform::setTimeScale(previous_);
  }

  CompressWhenHeld(const CompressWhenHeld&) = delete;
  CompressWhenHeld& operator=(const CompressWhenHeld&) = delete;

  // Whether the request arrived and the clock was compressed; waits until the watcher knows.
  bool held() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return watched_; });
    return held_;
  }

 private:
  static constexpr auto kBound = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 2);
  static constexpr auto kLook = std::chrono::milliseconds(10);

  double previous_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool ending_ = false;
  bool held_ = false;
  bool watched_ = false;
  std::thread watcher_;
};

}  // namespace tavix::testsupport
