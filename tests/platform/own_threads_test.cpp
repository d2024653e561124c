#include "platform/own_threads.h"

#include <pthread.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/older_threads_ending.h"

namespace {

using tavix::platform::ProcessThreads;
using tavix::platform::ThreadName;
using tavix::platform::ThreadNameScope;
using tavix::platform::ThreadRuns;
using tavix::platform::WaitForThreadsToEnd;

// Bounds of the asks about a running thread; the fault they look for shows within a fraction of
// either.
constexpr int kMostAsks = 40000;
constexpr auto kAskingFor = std::chrono::seconds(3);
// Polls of 20 ms each: the ceiling of a wait for a joined thread's end.
constexpr int kEndPolls = 500;

// A thread that runs throughout is listed, and runs, and a wait for it does not end, while threads
// started before it end: neither the listing nor the wait takes it for ended.
TEST(OwnThreads, ARunningThreadIsNeverTakenForEndedWhileOlderThreadsEnd) {
  const auto outcome = tavix::testsupport::AskWhileOlderThreadsEnd(
      [](pid_t young) -> std::string {
        if (ProcessThreads().count(young) == 0) return "the listing left out the running thread";
        if (WaitForThreadsToEnd({young}, 0)) return "the wait took the running thread for ended";
        return {};
      },
      kMostAsks, kAskingFor);
  EXPECT_EQ(outcome.wrong, "") << "at ask " << outcome.asks;
  RecordProperty("asks", outcome.asks);
}

// A listing holds the thread that makes it, and a thread that has been joined has ended.
TEST(OwnThreads, AJoinedThreadEndsAndTheCallingThreadRuns) {
  EXPECT_EQ(ProcessThreads().count(::gettid()), 1u);
  EXPECT_TRUE(ThreadRuns(::gettid()));
  std::atomic<pid_t> id{0};
  std::thread([&id] { id.store(::gettid()); }).join();
  EXPECT_TRUE(WaitForThreadsToEnd({id.load()}, kEndPolls));
  EXPECT_FALSE(ThreadRuns(id.load()));
}

// The threads started inside the scope carry its name; the thread gets its own name back after it.
TEST(OwnThreads, AThreadStartedInANameScopeCarriesItsName) {
  const std::string before = ThreadName(::gettid());
  pthread_setname_np(pthread_self(), "own-name");
  std::string startedAs;
  {
    const ThreadNameScope scope("scoped-name");
    std::thread([&startedAs] { startedAs = ThreadName(::gettid()); }).join();
  }
  EXPECT_EQ(startedAs, "scoped-name");
  EXPECT_EQ(ThreadName(::gettid()), "own-name");
  pthread_setname_np(pthread_self(), before.c_str());
}

}  // namespace
