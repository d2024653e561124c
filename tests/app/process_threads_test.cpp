/*
 * Tests the process threads that tear a streaming session down and build the next one. The fixture
 * brings up the process resources and then the login resources. Tests end a session with
 * DisconnectSession and build one either by setting the init notification and waiting for its
 * reply, or through RequestSessionRebuild and WaitForSessionRebuild. Those two pair each answer
 * with a request number that rises, so a stray answer from an earlier build cannot answer a later
 * request. Results are read from g_lpApp's handle members through CopyHandleMember.
 */
#include "app/process_threads.h"

#include <gtest/gtest.h>

#include "app/lifecycle_fixture.h"

using tavix::app::DisconnectSession;
using tavix::app::RebuildAnswer;
using tavix::app::RequestSessionRebuild;
using tavix::app::SessionRebuildSucceeded;
using tavix::app::WaitForSessionRebuild;
using tavix::CopyHandleMember;
using tavix::platform::SetWorkerStartFilter;

using namespace lifecycle_test;
using namespace tavix::platform;

namespace {

// The process threads and a first session running.
class ProcessThreads : public LifecycleFixture {
 protected:
  // The process resources must be up before the login resources, and each must answer 1.
  void SetUp() override {
    LifecycleFixture::SetUp();
    CopyShippedCtrlFile();
    Prepare();
    AttachMainWindow();
    ASSERT_EQ(InitProcessResource(), 1);
    ASSERT_EQ(InitLoginResource(), 1);
  }

  // True only when the reply arrives within kThreadWorkBoundMs. It says nothing of whether the
  // build worked; SessionRebuildSucceeded tells that.
  bool Rebuild() {
    setEvent(CopyHandleMember(g_lpApp->h_Process_Notify_InitEvent));
    return waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_InitEvent), kThreadWorkBoundMs) == 0;
  }

  // Disconnects and waits until the teardown has answered, also when a loaded machine
  // makes it slower than the disconnect's own wait.
  static bool Disconnect() {
    // When DisconnectSession answers 1, the || skips the extra wait.
    return DisconnectSession() == 1 ||
           waitOne(CopyHandleMember(g_lpApp->h_Process_Reply_TerminateEvent), kThreadWorkBoundMs) == 0;
  }

  // A session counts as present only when all four handles are non-null.
  static bool SessionExists() {
    const KernelObject& app = *g_lpApp;
    return CopyHandleMember(app.h_ConnectionThread) && CopyHandleMember(app.h_StartToGetJpegImageEvent) &&
           CopyHandleMember(app.h_EndofShowImageEvent) && CopyHandleMember(app.h_SocketBufferFreeSemaphore);
  }
};

}  // namespace

TEST_F(ProcessThreads, DisconnectTearsTheSessionDown) {
  // Nonzero values here let the checks below see the teardown reset them to 0 and -1.
  g_lpApp->f_StreamAlive = 1;
  g_lpApp->dw_LifeTime = 5;
  // Copied before the teardown clears the member, so the end-of-stream event can still be waited
  // on afterwards.
  const HANDLE endOfStream = CopyHandleMember(g_lpApp->h_EndofGetJpegImageEvent);
  ASSERT_TRUE(Disconnect());
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_ConnectionThread));
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_EndofGetJpegImageEvent));
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_TimerEvent));
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_SocketBufferFreeSemaphore));
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_ImageBufferFilledSemaphore));
  EXPECT_EQ(g_lpApp->f_StreamAlive, 0);
  EXPECT_EQ(g_lpApp->dw_LifeTime, -1);
  // Still held here, the closed event was left reset.
  EXPECT_EQ(waitOne(endOfStream, 0), kWaitTimeout);
  // A second teardown finds nothing and answers all the same.
  EXPECT_TRUE(Disconnect());
}

TEST_F(ProcessThreads, ARebuildAfterTheTeardownCreatesTheNextSession) {
  ASSERT_TRUE(Disconnect());
  // Nonzero indices show that the rebuild resets both to 0.
  g_lpApp->w_SocketWriteIndex = 1;
  g_lpApp->w_ImageWriteIndex = 1;
  ASSERT_TRUE(Rebuild());
  EXPECT_TRUE(SessionRebuildSucceeded());
  EXPECT_TRUE(SessionExists());
  EXPECT_EQ(g_lpApp->w_SocketWriteIndex, 0);
  EXPECT_EQ(g_lpApp->w_ImageWriteIndex, 0);
  // A zero-length wait that times out shows the reset event was left unset.
  EXPECT_EQ(waitOne(CopyHandleMember(g_lpApp->h_NotifyGetJPEGImageThreadResetEvent), 0), kWaitTimeout);
}

TEST_F(ProcessThreads, AFailedRebuildIsReportedUndoneAndTheNextOneSucceeds) {
  ASSERT_TRUE(Disconnect());
  // The filter singles out the worker named SessionLifetimeThread, and with it in place the login
  // resources fail to build.
  SetWorkerStartFilter([](std::string_view name) { return name == "SessionLifetimeThread"; });
  ASSERT_TRUE(Rebuild());
  EXPECT_FALSE(SessionRebuildSucceeded());
  EXPECT_NE(TraceLog().find("InitLoginResource failed\r\n"), std::string::npos);
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_StartToGetJpegImageEvent));
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_SocketBufferFreeSemaphore));

  // The filter is process-wide, so it is cleared here before the retry.
  SetWorkerStartFilter(nullptr);
  ASSERT_TRUE(Rebuild());
  EXPECT_TRUE(SessionRebuildSucceeded());
  EXPECT_TRUE(SessionExists());
}

TEST_F(ProcessThreads, ALateAnswerIsNotTakenForTheNextRequest) {
  ASSERT_TRUE(Disconnect());
  const std::uint64_t first = RequestSessionRebuild();
  ASSERT_EQ(WaitForSessionRebuild(first, kThreadWorkBoundMs), RebuildAnswer::Built);
  // The first build's answer arriving after its asker gave up, still pending.
  setEvent(CopyHandleMember(g_lpApp->h_Process_Reply_InitEvent));
  ASSERT_TRUE(Disconnect());
  SetWorkerStartFilter([](std::string_view name) { return name == "SessionLifetimeThread"; });
  const std::uint64_t second = RequestSessionRebuild();
  // Request numbers rise, so the earlier stray reply cannot carry the second number.
  EXPECT_GT(second, first);
  // The stray reply set above must not be taken as a success; the second build's own answer is
  // Failed.
  EXPECT_EQ(WaitForSessionRebuild(second, kThreadWorkBoundMs), RebuildAnswer::Failed);
  EXPECT_FALSE(SessionExists());
  SetWorkerStartFilter(nullptr);
}

TEST_F(ProcessThreads, AnUnansweredRebuildIsReportedAsSuch) {
  // One past the latest request has never been asked, so a zero wait reports NoAnswer.
  const std::uint64_t never = RequestSessionRebuild() + 1;
  EXPECT_EQ(WaitForSessionRebuild(never, 0), RebuildAnswer::NoAnswer);
}

TEST_F(ProcessThreads, TheCloseAndATeardownMayMeet) {
  // The window closes while a lost stream is being torn down: both end the same
  // session, one after the other, and every thread is gone afterwards.
  setEvent(CopyHandleMember(g_lpApp->h_Process_Notify_TerminateEvent));
  // The first call ends the login resources and the later repeat finds nothing, yet still answers
  // 1.
  EXPECT_EQ(ExitLoginResource(), 1);
  EXPECT_EQ(ExitProcessResource(), 1);
  EXPECT_EQ(ExitLoginResource(), 1);
  EXPECT_FALSE(g_lpApp->h_ConnectionThread);
  EXPECT_FALSE(g_lpApp->h_Process_Terminate_Thread);
}

TEST_F(ProcessThreads, ARebuildOverAStandingSessionEndsItsThreadsFirst) {
  const HANDLE first = CopyHandleMember(g_lpApp->h_ConnectionThread);
  ASSERT_TRUE(Rebuild());
  EXPECT_TRUE(SessionRebuildSucceeded());
  EXPECT_TRUE(SessionExists());
  // The old connection thread has ended, so its handle is signalled, and a new thread stands in
  // its place.
  EXPECT_EQ(waitOne(first, 0), 0);
  EXPECT_NE(CopyHandleMember(g_lpApp->h_ConnectionThread), first);
}
