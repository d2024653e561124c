#include "support/running_threads.h"

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "support/older_threads_ending.h"

namespace {

using tavix::testsupport::RunningThreads;

// A thread that ends while the listing reads its files is most likely among many that start and
// end at once: eight at a time, as a pool starting and ending its workers.
constexpr int kThreadsAtATime = 8;
// Bounds of the listing: it stops at whichever comes first. The fault it looks for shows within
// a fraction of either; a slower machine only looks for it less long.
constexpr int kListings = 200000;
constexpr auto kListingFor = std::chrono::seconds(2);

// Starts and joins short-lived threads, eight at a time, until told to stop.
class ThreadChurn {
 public:
  ThreadChurn()
      : churn_([this] {
          pthread_setname_np(pthread_self(), "churn");
          id_ = std::to_string(::gettid());
          started_.store(true);
          while (!stop_.load()) {
            std::array<std::thread, kThreadsAtATime> threads;
            for (auto& thread : threads) thread = std::thread([] {});
            for (auto& thread : threads) thread.join();
            rounds_.fetch_add(1);
          }
        }) {
    while (!started_.load()) std::this_thread::yield();
  }
  ~ThreadChurn() {
    stop_.store(true);
    churn_.join();
  }
  ThreadChurn(const ThreadChurn&) = delete;
  ThreadChurn& operator=(const ThreadChurn&) = delete;

  // The churning thread's own id, set before the constructor returns.
  const std::string& id() const { return id_; }
  long rounds() const { return rounds_.load(); }

 private:
  std::atomic<bool> started_{false};
  std::atomic<bool> stop_{false};
  std::atomic<long> rounds_{0};
  std::string id_;
  std::thread churn_;
};

// A thread that ends or goes while the listing reads it is left out of the listing; it neither
// throws nor ends the program, and the threads that run throughout are listed every time, by name.
TEST(RunningThreads, AThreadEndingWhileTheListingReadsItReadsAsGone) {
  pthread_setname_np(pthread_self(), "lister");
  const std::string self = std::to_string(::gettid());
  ThreadChurn churn;
  const auto until = std::chrono::steady_clock::now() + kListingFor;
  int listings = 0;
  for (; listings < kListings && std::chrono::steady_clock::now() < until; ++listings) {
    std::map<std::string, std::string> running;
    try {
      running = RunningThreads();
    } catch (const std::exception& error) {
      FAIL() << "listing " << listings << " threw: " << error.what();
    }
    ASSERT_EQ(running.count(self), 1u) << "listing " << listings << " lost the listing thread";
    ASSERT_EQ(running.at(self), "lister");
    ASSERT_EQ(running.count(churn.id()), 1u) << "listing " << listings << " lost the churning thread";
    ASSERT_EQ(running.at(churn.id()), "churn");
  }
  RecordProperty("listings", listings);
  RecordProperty("churn_rounds", static_cast<int>(churn.rounds()));
}

// A thread that runs throughout is listed while threads started before it end.
TEST(RunningThreads, ARunningThreadIsListedWhileOlderThreadsEnd) {
  constexpr int kMostAsks = 20000;
  constexpr auto kAskingFor = std::chrono::seconds(2);
  const auto outcome = tavix::testsupport::AskWhileOlderThreadsEnd(
      [](pid_t young) -> std::string {
        return RunningThreads().count(std::to_string(young)) == 1 ? "" : "the listing left out the running thread";
      },
      kMostAsks, kAskingFor);
  EXPECT_EQ(outcome.wrong, "") << "at ask " << outcome.asks;
  RecordProperty("asks", outcome.asks);
}

}  // namespace
