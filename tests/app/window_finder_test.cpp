#include "app/window_finder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace {

using tavix::app::TopLevelWindow;
using tavix::app::WindowId;

// Answers each listing with the next scripted list (the last one repeats) and notes when it was
// asked, on the steady clock.
class ScriptedWindows : public tavix::app::TopLevelWindowEnumerator {
 public:
  explicit ScriptedWindows(std::vector<std::vector<TopLevelWindow>> lists) : lists_(std::move(lists)) {}

  std::vector<TopLevelWindow> windows() override {
    std::lock_guard guard(lock_);
    times_.push_back(tavix::platform::steadyMs());
    if (listed_) tavix::platform::setEvent(listed_);
    const std::size_t index = std::min(times_.size() - 1, lists_.size() - 1);
    return lists_[index];
  }
  std::string title(WindowId id) override { return "title of " + std::to_string(id); }

  std::vector<std::uint64_t> times() const {
    std::lock_guard guard(lock_);
    return times_;
  }
  void signalOnListing(tavix::platform::Handle event) { listed_ = std::move(event); }

 private:
  mutable std::mutex lock_;
  std::vector<std::vector<TopLevelWindow>> lists_;
  std::vector<std::uint64_t> times_;
  tavix::platform::Handle listed_;
};

// Time runs a thousand times faster, so the 3-second pauses take milliseconds.
class WindowFinderTest : public ::testing::Test {
 protected:
  void SetUp() override { tavix::platform::setTimeScale(0.001); }
  void TearDown() override { tavix::platform::setTimeScale(1.0); }
};

const std::vector<TopLevelWindow> kDesktop = {
    {11, 100, "Shell", true, false},
    {12, 200, "Player", false, false},
    {13, 200, "Player", true, true},
    {14, 200, "Player", true, false},
    {15, 300, "Tool", true, true},
};

// One empty listing, repeated.
const std::vector<std::vector<TopLevelWindow>> kAlwaysEmpty(1);

TEST_F(WindowFinderTest, ReturnsTheFirstWindowOfTheProcessOrZero) {
  ScriptedWindows windows({kDesktop});
  CWindowFinder finder(windows);
  struct Case {
    DWORD pid;
    WindowId want;
  };
  for (const Case& c : {Case{200, 12}, Case{100, 11}, Case{300, 15}, Case{400, 0}})
    EXPECT_EQ(finder.FindProcessWindow(c.pid, 10000), c.want) << "pid " << c.pid;
}

TEST_F(WindowFinderTest, ASecondSearchListsAfresh) {
  ScriptedWindows windows({kDesktop, {{21, 200, "Player", true, false}}});
  CWindowFinder finder(windows);
  EXPECT_EQ(finder.FindProcessWindow(200, 10000), 12u);
  EXPECT_EQ(finder.GetCount(), 5);
  EXPECT_EQ(finder.FindProcessWindow(200, 10000), 21u);
  ASSERT_EQ(finder.GetCount(), 1);
  EXPECT_EQ(finder.ClassNameOf(12), "");
  EXPECT_EQ(finder.ClassNameOf(21), "Player");
  EXPECT_EQ(finder.GetWindow(0), 21u);
}

TEST_F(WindowFinderTest, EachFilterBitLeavesOutItsWindows) {
  struct Case {
    DWORD filter;
    std::vector<WindowId> listed;
  };
  const Case cases[] = {
      {0, {11, 12, 13, 14, 15}},
      {CWindowFinder::kHideInvisible, {11, 13, 14, 15}},
      {CWindowFinder::kHideVisible, {12}},
      {CWindowFinder::kHideInvisible | CWindowFinder::kHideVisible, {11, 13, 14, 15}},
      {CWindowFinder::kHideOwned, {11, 12, 14}},
      {CWindowFinder::kHideUnowned, {13, 15}},
      {CWindowFinder::kHideOwned | CWindowFinder::kHideUnowned, {11, 12, 14}},
      {CWindowFinder::kHideClasses, {11, 15}},
      {CWindowFinder::kHideInvisible | CWindowFinder::kHideOwned | CWindowFinder::kHideClasses, {11}},
  };
  for (const Case& c : cases) {
    ScriptedWindows windows({kDesktop});
    CWindowFinder finder(windows);
    finder.AddClassName("Player");
    finder.m_dwFilter = c.filter;
    finder.FindProcessWindow(0, 0);
    std::vector<WindowId> listed;
    for (int i = 0; i < finder.GetCount(); ++i) listed.push_back(finder.GetWindow(i));
    EXPECT_EQ(listed, c.listed) << "filter " << c.filter;
  }
}

TEST_F(WindowFinderTest, ClassNamesAreComparedExactly) {
  ScriptedWindows windows({kDesktop});
  CWindowFinder finder(windows);
  finder.AddClassName("player");
  finder.m_dwFilter = CWindowFinder::kHideClasses;
  EXPECT_EQ(finder.FindProcessWindow(200, 0), 12u);
}

TEST_F(WindowFinderTest, AccessorsReadRecordsAndTitlesOnDemand) {
  ScriptedWindows windows({kDesktop});
  CWindowFinder finder(windows);
  finder.FindProcessWindow(0, 0);
  EXPECT_EQ(finder.GetClassName(1), "Player");
  EXPECT_EQ(finder.GetWindowTitle(1), "title of 12");
  EXPECT_EQ(finder.WindowTitleOf(15), "title of 15");
  EXPECT_EQ(finder.GetModuleName(1), "");
  ASSERT_NE(finder.GetRecord(4), nullptr);
  EXPECT_EQ(finder.GetRecord(4)->dwProcessId, 300u);
  EXPECT_EQ(finder.GetRecord(4)->strWindowTitle, "");
  // Outside the list: empty answers.
  EXPECT_EQ(finder.GetRecord(5), nullptr);
  EXPECT_EQ(finder.GetRecord(-1), nullptr);
  EXPECT_EQ(finder.GetWindow(5), 0u);
  EXPECT_EQ(finder.GetWindowTitle(5), "");
  EXPECT_EQ(finder.WindowTitleOf(99), "");
  EXPECT_EQ(finder.ClassNameOf(99), "");
}

TEST_F(WindowFinderTest, AnEmptyListIsListedAgainAfterEachPause) {
  ScriptedWindows windows({{}, {}, {{31, 500, "Player", true, false}}});
  CWindowFinder finder(windows);
  // A day: the bound must not shorten a pause however slowly the machine runs.
  EXPECT_EQ(finder.FindProcessWindow(500, 86400000), 31u);
  const std::vector<std::uint64_t> times = windows.times();
  ASSERT_EQ(times.size(), 3u);
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], CWindowFinder::kEmptyListPauseMs);
}

TEST_F(WindowFinderTest, AnEmptyListGivesZeroAtTheBound) {
  ScriptedWindows windows(kAlwaysEmpty);
  CWindowFinder finder(windows);
  const std::uint64_t start = tavix::platform::steadyMs();
  EXPECT_EQ(finder.FindProcessWindow(500, 10000), 0u);
  const std::uint64_t end = tavix::platform::steadyMs();
  const std::vector<std::uint64_t> times = windows.times();
  // A listing at the start and one after each full pause; the last pause is cut to the bound. A
  // busy machine may hold the finder between a listing and its look at the clock for as long as
  // it likes (a millisecond is a second here), so only the end's moment is fixed, not how many
  // listings came before it.
  ASSERT_FALSE(times.empty());
  for (std::size_t i = 1; i + 1 < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], CWindowFinder::kEmptyListPauseMs);
  EXPECT_GE(end - start, 10000u);
}

TEST_F(WindowFinderTest, AStopRequestEndsTheWait) {
  tavix::platform::setTimeScale(1.0);
  ScriptedWindows windows(kAlwaysEmpty);
  const tavix::platform::Handle listed = tavix::platform::createEvent(true, false);
  windows.signalOnListing(listed);
  std::atomic<WindowId> found{99};
  tavix::platform::Handle thread = tavix::platform::startThread("finder", [&] {
    CWindowFinder finder(windows);
    // An hour: only the stop request can end this wait within the test's ceiling.
    found = finder.FindProcessWindow(500, 3600000);
    return 0u;
  });
  ASSERT_EQ(tavix::platform::waitOne(listed, 60000), 0);
  tavix::platform::requestStop(thread);
  EXPECT_EQ(tavix::platform::waitOne(thread, 60000), 0);
  EXPECT_EQ(found.load(), 0u);
  EXPECT_EQ(windows.times().size(), 1u);
  tavix::platform::closeHandle(thread);
}

}  // namespace
