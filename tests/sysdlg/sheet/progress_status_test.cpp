#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "sysdlg/sheet/progress_status.h"

using namespace tavix::sysdlg;

namespace {

constexpr auto kBound = std::chrono::seconds(30);

// Counts the repaints the progress thread asks for and lets a test wait for the next ones.
class Repaints {
 public:
  void operator()(bool wholeSheet) {
    std::lock_guard guard(lock_);
    (wholeSheet ? whole_ : bar_)++;
    changed_.notify_all();
  }
  bool waitFor(int bar, int whole) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, kBound, [&] { return bar_ >= bar && whole_ >= whole; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int bar_ = 0;
  int whole_ = 0;
};

TEST(ProgressStatus, TheThreadKeepsTheBarStateOfEachRequest) {
  Repaints repaints;
  ProgressStatus status([&](bool whole) { repaints(whole); });
  ASSERT_TRUE(status.Start());
  status.Write(PROGRESS_SHOW);
  status.Write(PROGRESS_RANGE, 40);
  status.Write(PROGRESS_POS, 10);
  ASSERT_TRUE(repaints.waitFor(2, 0));
  EXPECT_TRUE(status.shown());
  EXPECT_EQ(status.range(), 40);
  EXPECT_EQ(status.position(), 10);
  status.Write(PROGRESS_RANGE, 8);
  status.Write(PROGRESS_HIDE);
  ASSERT_TRUE(repaints.waitFor(2, 1));
  EXPECT_FALSE(status.shown());
  EXPECT_EQ(status.range(), 8);
  EXPECT_EQ(status.position(), 0);
}

TEST(ProgressStatus, ASecondWriterWaitsUntilTheFirstRequestWasTaken) {
  Repaints repaints;
  ProgressStatus status([&](bool whole) { repaints(whole); });
  status.Write(PROGRESS_SHOW);
  std::atomic<bool> secondDone{false};
  std::thread second([&] {
    status.Write(PROGRESS_POS, 7);
    secondDone = true;
  });
  // Nothing takes the first request yet, so the second cannot be handed over.
  EXPECT_FALSE(secondDone);
  EXPECT_EQ(status.position(), 0);
  ASSERT_TRUE(status.Start());
  second.join();
  EXPECT_TRUE(secondDone);
  ASSERT_TRUE(repaints.waitFor(2, 0));
  EXPECT_EQ(status.position(), 7);
}

TEST(ProgressStatus, EndingReleasesEveryWriterAndLaterWritesReturnAtOnce) {
  struct Case {
    const char* name;
    bool started;
    bool byCode;  // ends with a code-0 request, else by closing (the window ends)
  };
  constexpr Case kCases[] = {{"closed before start", false, false}, {"closed while running", true, false},
                             {"code 0", true, true}};
  for (const auto& c : kCases) {
    auto status = std::make_unique<ProgressStatus>([](bool) {});
    if (c.started) {
      ASSERT_TRUE(status->Start()) << c.name;
    }
    // Waiting writers: with no thread the first request is never taken.
    status->Write(PROGRESS_SHOW);
    std::vector<std::future<void>> writers;
    for (int i = 0; i < 3; ++i)
      writers.push_back(std::async(std::launch::async, [&status, i] { status->Write(PROGRESS_POS, i); }));
    if (c.byCode)
      status->Write(PROGRESS_END);
    else
      status->Close();
    for (auto& writer : writers) EXPECT_EQ(writer.wait_for(kBound), std::future_status::ready) << c.name;
    status->Write(PROGRESS_POS, 9);
    status.reset();  // joins the thread
  }
}

TEST(ProgressStatus, WritesWithoutAnOpenSheetDoNothing) {
  SetCurrentProgressStatus(nullptr);
  WriteProgress(PROGRESS_SHOW);
  auto status = std::make_shared<ProgressStatus>([](bool) {});
  SetCurrentProgressStatus(status);
  ClearCurrentProgressStatus(nullptr);
  EXPECT_EQ(CurrentProgressStatus(), status);
  ClearCurrentProgressStatus(status.get());
  EXPECT_EQ(CurrentProgressStatus(), nullptr);
}

}  // namespace
