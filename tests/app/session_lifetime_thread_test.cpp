#include "app/session_lifetime_thread.h"

#include <gtest/gtest.h>

#include "app/lifecycle_fixture.h"
#include "app/tavix_app.h"
#include "platform/thread.h"
#include "support/compressed_time.h"

using tavix::app::kLifeTimeUpText;
using tavix::app::LifeTimeUsedUp;
using tavix::app::RunMainWindowClosePath;
using tavix::CopyHandleMember;
using tavix::testsupport::CompressedTime;

using namespace lifecycle_test;
using namespace tavix::platform;

namespace {

// A session built with the given life time, its main window attached. The build keeps real
// time; a test compresses only the count of seconds after it.
class SessionLifetime : public LifecycleFixture {
 protected:
  void Build(int lifeTimeMinutes) {
    CopyShippedCtrlFile();
    Prepare();
    AttachMainWindow();
    ASSERT_EQ(InitProcessResource(), 1);
    g_lpApp->dw_LifeTime = lifeTimeMinutes;
    ASSERT_EQ(InitLoginResource(), 1);
    thread = CopyHandleMember(g_lpApp->h_ConnectionThread);
  }

  // Waits (bounded, on the compressed clock of the count) for the thread to end and returns
  // its exit code.
  DWORD EndCode() const {
    if (waitOne(thread, 600000) != 0) return 0xDEAD;
    DWORD code = 0xDEAD;
    threadExitCode(thread, &code);
    return code;
  }

  // Starts the life-time count alone, as the session's start does, without a stream.
  static void StartCount() { setEvent(CopyHandleMember(g_lpApp->h_TimerEvent)); }

  void ExpectUsedUp(int minutes, DWORD seconds, double countScale);

  HANDLE thread;
};

const std::string kCloseRequest = RecordingSink::entry(WM_CLOSE_REQUEST, 0, 0);

}  // namespace

TEST(LifeTimeUsedUp, MultipliesTheDeviceValueUnsigned) {
  struct Case {
    DWORD seconds;
    int minutes;
    bool usedUp;
  };
  constexpr Case kCases[] = {
      {1, 0, true},           {59, 1, false},         {60, 1, true},
      {0x7FFFFFFF, 0x7FFFFFFF, false},  // 0x7FFFFFFF x 60 wraps to 0xFFFFFFC4
      {0xFFFFFFC4, 0x7FFFFFFF, true},  {0xFFFFFFFF, -1, true},  // -1 x 60 wraps to 0xFFFFFFC4
      {0x0FFFFFFF, 0x04444445, true},  // wraps to 0x2C: a value no device sends, but defined
  };
  for (const auto& c : kCases) EXPECT_EQ(LifeTimeUsedUp(c.seconds, c.minutes), c.usedUp) << c.seconds << " " << c.minutes;
}

TEST_F(SessionLifetime, AnUnlimitedLifeTimeEndsAfterTheFirstSecondWithoutPosting) {
  Build(-1);
  const CompressedTime compressed(0.05);
  const auto start = steadyMs();
  StartCount();
  EXPECT_EQ(EndCode(), 0u);
  EXPECT_GE(steadyMs() - start, 1000u);
  EXPECT_EQ(g_lpApp->dw_LifeTimeSeconds, 0u);
  EXPECT_TRUE(mainWindow.calls.entries().empty());
  EXPECT_TRUE(sink->messages.entries().empty());
}

TEST_F(SessionLifetime, TheCountWaitsForTheTimerEvent) {
  Build(0);
  const CompressedTime compressed(0.05);
  EXPECT_EQ(waitOne(thread, 30000), kWaitTimeout);
  EXPECT_TRUE(sink->messages.entries().empty());
}

TEST_F(SessionLifetime, TheEndOfTimerEventEndsTheCountWithoutPosting) {
  Build(1);
  const CompressedTime compressed(0.05);
  StartCount();
  sleepMs(3000);
  setEvent(CopyHandleMember(g_lpApp->h_EndofTimerEvent));
  EXPECT_EQ(EndCode(), 0u);
  EXPECT_GE(g_lpApp->dw_LifeTimeSeconds, 1u);
  EXPECT_LT(g_lpApp->dw_LifeTimeSeconds, 60u);
  EXPECT_TRUE(sink->messages.entries().empty());
}

// A used-up life time ends the stream, shows the text and asks the window to close,
// whose close request takes the orderly close path.
void SessionLifetime::ExpectUsedUp(int minutes, DWORD seconds, double countScale) {
  Build(minutes);
  const HANDLE resetStream = CopyHandleMember(g_lpApp->h_NotifyGetJPEGImageThreadResetEvent);
  std::uint64_t elapsed = 0;
  {
    // The close path after the count keeps real time.
    const CompressedTime compressed(countScale);
    const auto start = steadyMs();
    StartCount();
    ASSERT_TRUE(sink->messages.waitFor(kCloseRequest));
    elapsed = steadyMs() - start;
    EXPECT_EQ(EndCode(), 0u);
  }
  EXPECT_EQ(g_lpApp->dw_LifeTimeSeconds, seconds);
  // The stream was told to end: its thread, not started yet, took the request and
  // answered, so the 5 s wait ended early.
  EXPECT_EQ(waitOne(resetStream, 0), kWaitTimeout);
  EXPECT_EQ(waitOne(CopyHandleMember(g_lpApp->h_GetJpegImageThread), 0), 0);
  // 1 s before the count, the count, 1 s before the request.
  EXPECT_GE(elapsed, 1000 + (seconds - 1) * 1000 + 1000);
  EXPECT_EQ(mainWindow.calls.entries(), std::vector<std::string>{"SetStatusText " + std::string(kLifeTimeUpText)});
  EXPECT_EQ(sink->messages.entries(), std::vector<std::string>{kCloseRequest});

  EXPECT_EQ(RunMainWindowClosePath(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "Setting.ini"));
  EXPECT_EQ(g_lpApp->h_Process_KernelMessageThread, nullptr);
}

TEST_F(SessionLifetime, ALifeTimeOfZeroIsUsedUpAfterTwoSeconds) { ExpectUsedUp(0, 2, 0.05); }

TEST_F(SessionLifetime, ALifeTimeOfOneMinuteIsUsedUpAfterSixtySeconds) { ExpectUsedUp(1, 60, 0.01); }
