#pragma once

#include <sched.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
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

// Keeps the asking thread and the ending threads on different processors where the process may use
// two: on a busy machine the ending threads would otherwise mostly run on the asker's processor, in
// turn with it, and its walks would seldom meet an end. The asker's own processors come back after.
class AskerApartFromEnders {
 public:
  AskerApartFromEnders() {
    if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0 || CPU_COUNT(&allowed_) < 2) return;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed_)) ++first;
    cpu_set_t asker;
    CPU_ZERO(&asker);
    CPU_SET(first, &asker);
    enders_ = allowed_;
    CPU_CLR(first, &enders_);
    apart_ = sched_setaffinity(0, sizeof asker, &asker) == 0;
  }
  ~AskerApartFromEnders() {
    if (apart_) sched_setaffinity(0, sizeof allowed_, &allowed_);
  }
  AskerApartFromEnders(const AskerApartFromEnders&) = delete;
  AskerApartFromEnders& operator=(const AskerApartFromEnders&) = delete;

  // Called by an ending thread as it starts.
  void moveToEnders() const {
    if (apart_) sched_setaffinity(0, sizeof enders_, &enders_);
  }

 private:
  cpu_set_t allowed_{};
  cpu_set_t enders_{};
  bool apart_ = false;
};

// Whether a thread is still in /proc/self/task, looked up by its own folder rather than by a walk,
// and apart from the judgements the asks try.
inline bool StillInProcTask(pid_t thread) {
  struct stat folder {};
  return ::stat(("/proc/self/task/" + std::to_string(thread)).c_str(), &folder) == 0;
}

// A walk of /proc/self/task leaves out a running thread when a thread listed before it ends during
// the walk: a pool's workers ending around a thread started after them. In each round eight threads
// start, then a younger one, and the eight end while `ask(young)` is asked about the younger one,
// which runs throughout the round. The asks go on until the eight have left /proc/self/task, so they
// meet the ends however late a busy machine lets them come. `ask` gives a description of a wrong
// answer, or an empty text. The rounds stop at the first wrong answer, after `mostAsks` asks or after
// `mostTime`, whichever comes first: a slower machine only looks less long.
template <typename Ask>
AsksWhileOlderThreadsEnd AskWhileOlderThreadsEnd(Ask ask, int mostAsks, std::chrono::steady_clock::duration mostTime) {
  constexpr int kOlderThreads = 8;
  // Under a tracer an ended thread stays until the tracer has seen it end: a round asks no more.
  constexpr int kMostAsksPerRound = 1000;
  AsksWhileOlderThreadsEnd outcome;
  const AskerApartFromEnders apart;
  const auto until = std::chrono::steady_clock::now() + mostTime;
  while (outcome.wrong.empty() && outcome.asks < mostAsks && std::chrono::steady_clock::now() < until) {
    std::atomic<bool> olderMayEnd{false};
    std::array<std::atomic<pid_t>, kOlderThreads> olderIds{};
    std::array<std::thread, kOlderThreads> older;
    for (int i = 0; i < kOlderThreads; ++i) {
      older[i] = std::thread([&olderMayEnd, &id = olderIds[i], &apart] {
        apart.moveToEnders();
        id.store(::gettid());
        id.notify_one();
        olderMayEnd.wait(false);
      });
    }
    for (auto& id : olderIds) id.wait(0);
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
    for (int asked = 0; asked < kMostAsksPerRound && outcome.wrong.empty() && outcome.asks < mostAsks; ++asked) {
      // Looked at before the ask, so that one ask still comes after the last end; the round's first
      // ask is made whatever the time, so every round asks.
      if (asked > 0 && std::chrono::steady_clock::now() >= until) break;
      const bool olderLeft = std::none_of(olderIds.begin(), olderIds.end(),
                                          [](const std::atomic<pid_t>& id) { return StillInProcTask(id.load()); });
      outcome.wrong = ask(young.load());
      ++outcome.asks;
      if (olderLeft) break;
    }
    for (auto& thread : older) thread.join();
    youngMayEnd.store(true);
    youngMayEnd.notify_one();
    youngThread.join();
  }
  return outcome;
}

}  // namespace tavix::testsupport
