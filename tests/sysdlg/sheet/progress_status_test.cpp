#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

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

// Writes from threads of their own. A writer the status never releases stays blocked with its own
// share of the status, so the test reports it by its own line instead of hanging on it.
class Writers {
 public:
  void start(std::shared_ptr<ProgressStatus> status, int code, int value) {
    std::thread([status, code, value, shared = shared_]() mutable {
      status->Write(code, value);
      status.reset();
      std::lock_guard guard(shared->lock);
      ++shared->released;
      shared->changed.notify_all();
    }).detach();
  }
  int released() const {
    std::lock_guard guard(shared_->lock);
    return shared_->released;
  }
  bool waitForReleased(int count) const {
    std::unique_lock guard(shared_->lock);
    return shared_->changed.wait_for(guard, kBound, [&] { return shared_->released >= count; });
  }

 private:
  struct Shared {
    std::mutex lock;
    std::condition_variable changed;
    int released = 0;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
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
  auto repaints = std::make_shared<Repaints>();
  auto status = std::make_shared<ProgressStatus>([repaints](bool whole) { (*repaints)(whole); });
  status->Write(PROGRESS_SHOW);
  Writers second;
  second.start(status, PROGRESS_POS, 7);
  // Nothing takes the first request yet, so the second cannot be handed over.
  EXPECT_EQ(second.released(), 0);
  EXPECT_EQ(status->position(), 0);
  ASSERT_TRUE(status->Start());
  ASSERT_TRUE(second.waitForReleased(1)) << "the second writer was not released once the thread ran";
  ASSERT_TRUE(repaints->waitFor(2, 0));
  EXPECT_EQ(status->position(), 7);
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
    auto status = std::make_shared<ProgressStatus>([](bool) {});
    if (c.started) {
      ASSERT_TRUE(status->Start()) << c.name;
    }
    // Waiting writers: with no thread the first request is never taken.
    status->Write(PROGRESS_SHOW);
    Writers writers;
    for (int i = 0; i < 3; ++i) writers.start(status, PROGRESS_POS, i);
    if (c.byCode)
      status->Write(PROGRESS_END);
    else
      status->Close();
    ASSERT_TRUE(writers.waitForReleased(3)) << c.name << ": " << writers.released() << " of 3 writers released";
    status->Write(PROGRESS_POS, 9);
    status.reset();  // the writers have let go of theirs: this joins the thread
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
