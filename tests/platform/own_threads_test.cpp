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

// Polls of 20 ms each: the ceiling of a wait for a joined thread's end.
constexpr int kEndPolls = 500;

// One judgement of whether a thread runs, asked on its own: asked after another, it would mostly
// find the older threads already ended, and a fault of its own would pass unseen. Each stops at
// whichever of its bounds comes first; its fault shows within a fraction of either. The wait, which
// keeps the burn from freeing the drive under a running writer, is asked longest.
struct ThreadJudgement {
  const char* name;   // names its count of asks in the test's report
  const char* wrong;  // what a wrong answer means
  bool (*seesRunning)(pid_t thread);
  int mostAsks;
  std::chrono::milliseconds mostTime;
};

constexpr ThreadJudgement kThreadJudgements[] = {
    {"listing", "the listing left out the running thread",
     [](pid_t thread) { return ProcessThreads().count(thread) == 1; }, 20000, std::chrono::milliseconds(1500)},
    {"wait", "the wait took the running thread for ended",
     [](pid_t thread) { return !WaitForThreadsToEnd({thread}, 0); }, 40000, std::chrono::milliseconds(2000)},
    {"runs", "ThreadRuns took the running thread for ended", [](pid_t thread) { return ThreadRuns(thread); }, 20000,
     std::chrono::milliseconds(1000)},
};

// A thread that runs throughout is taken for running by every judgement while threads started
// before it end: none leaves it out or takes it for ended.
TEST(OwnThreads, NoJudgementTakesARunningThreadForEndedWhileOlderThreadsEnd) {
  for (const ThreadJudgement& judgement : kThreadJudgements) {
    const auto outcome = tavix::testsupport::AskWhileOlderThreadsEnd(
        [&judgement](pid_t young) -> std::string { return judgement.seesRunning(young) ? "" : judgement.wrong; },
        judgement.mostAsks, judgement.mostTime);
    EXPECT_EQ(outcome.wrong, "") << "at ask " << outcome.asks;
    RecordProperty(std::string(judgement.name) + "_asks", outcome.asks);
  }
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
