#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace tavix::testsupport {

// What asking about a younger thread while older ones end came to: the asks made, and the first
// wrong answer's description (empty when every answer was right).
struct AsksWhileOlderThreadsEnd {
  int asks = 0;
  std::string wrong;
};

// A walk of /proc/self/task leaves out a running thread when a thread listed before it ends during
// the walk: a pool's workers ending around a thread started after them. In each round eight threads
// start, then a younger one, and the eight end while `ask(young)` is asked about the younger one,
// which runs throughout the round. `ask` gives a description of a wrong answer, or an empty text.
// The rounds stop at the first wrong answer, after `mostAsks` asks or after `mostTime`, whichever
// comes first: a slower machine only looks less long.
template <typename Ask>
AsksWhileOlderThreadsEnd AskWhileOlderThreadsEnd(Ask ask, int mostAsks, std::chrono::steady_clock::duration mostTime) {
  constexpr int kOlderThreads = 8;
  constexpr int kAsksPerRound = 10;
  AsksWhileOlderThreadsEnd outcome;
  const auto until = std::chrono::steady_clock::now() + mostTime;
  while (outcome.wrong.empty() && outcome.asks < mostAsks && std::chrono::steady_clock::now() < until) {
    std::atomic<bool> olderMayEnd{false};
    std::array<std::thread, kOlderThreads> older;
    for (auto& thread : older) thread = std::thread([&olderMayEnd] { olderMayEnd.wait(false); });
    std::atomic<pid_t> young{0};
    std::atomic<bool> youngMayEnd{false};
    std::thread youngThread([&] {
      young.store(::gettid());
      young.notify_one();
      youngMayEnd.wait(false);
    });
    young.wait(0);
    olderMayEnd.store(true);
    olderMayEnd.notify_all();
    for (int asked = 0; asked < kAsksPerRound && outcome.wrong.empty() && outcome.asks < mostAsks; ++asked) {
      outcome.wrong = ask(young.load());
      ++outcome.asks;
    }
    for (auto& thread : older) thread.join();
    youngMayEnd.store(true);
    youngMayEnd.notify_one();
    youngThread.join();
  }
  return outcome;
}

}  // namespace tavix::testsupport
