/*
 * Checks the system-buffer steps on the global KernelObject. The tests cover allocation of the
 * rings and their indices, the starting counts of the ring semaphores, closing them, and that each
 * exit step can run twice, or on an untouched object, without waiting.
 */
#include "app/system_buffers.h"

#include <gtest/gtest.h>

#include "app/lifecycle_fixture.h"

using namespace lifecycle_test;
using namespace tavix::platform;

namespace {

class SystemBuffers : public LifecycleFixture {};

}  // namespace

TEST_F(SystemBuffers, AllocationSetsTheRingCountsAndIndices) {
  InitKernelObject();
  // Both indices are set to 1 first, so the expectations of 0 show that allocation resets them.
  g_lpApp->w_SocketWriteIndex = 1;
  g_lpApp->w_ImageWriteIndex = 1;
  ASSERT_EQ(AllocateSystemBuffer(), 1);
  const KernelObject& app = *g_lpApp;
  EXPECT_EQ(app.w_SocketBufferCount, 2);
  EXPECT_EQ(app.w_ImageBufferCount, 1);
  EXPECT_EQ(app.w_SocketWriteIndex, 0);
  EXPECT_EQ(app.w_ImageWriteIndex, 0);
  for (const BYTE* buffer : {app.lp_SocketBuffer, app.lp_ComposeBuffer, app.lp_ImageBuffer, app.lp_DrawBuffer,
                             app.lp_ImageScratch, app.lp_FrameScratch, app.lp_PreviewBuffer}) {
    EXPECT_NE(buffer, nullptr);
  }
  EXPECT_NE(app.lp_SocketFrameInfo, nullptr);

  // AllocateSystemBuffer does not set lp_ScreenBuffer, so a 16-byte one is made by hand to show
  // that FreeSystemBuffer frees it and nulls it as well.
  g_lpApp->lp_ScreenBuffer = new BYTE[16];
  EXPECT_EQ(FreeSystemBuffer(), 1);
  EXPECT_EQ(app.lp_SocketBuffer, nullptr);
  EXPECT_EQ(app.lp_ScreenBuffer, nullptr);
  EXPECT_EQ(app.lp_SocketFrameInfo, nullptr);
  // A second free, with every pointer already null, still returns 1.
  EXPECT_EQ(FreeSystemBuffer(), 1);
}

TEST_F(SystemBuffers, TheRingSemaphoresStartWithTheirCountsAndCloseOnce) {
  InitKernelObject();
  ASSERT_EQ(AllocateSystemBuffer(), 1);
  ASSERT_EQ(InitialSemaphore(), 1);
  const KernelObject& app = *g_lpApp;
  struct Case {
    // A reference, not a copy, so the check after CloseSemaphores sees each member set to null.
    const HANDLE& semaphore;
    int counts;
  };
  const Case cases[] = {{app.h_SocketBufferFreeSemaphore, 1},
                        {app.h_SocketBufferFilledSemaphore, 0},
                        {app.h_ImageBufferFreeSemaphore, 1},
                        {app.h_ImageBufferFilledSemaphore, 0},
                        {app.h_PreviewReadySemaphore, 0}};
  for (const auto& c : cases) {
    // Takes every count with a zero time-out; one more wait must then time out, which shows the
    // starting count exactly.
    for (int i = 0; i < c.counts; ++i) EXPECT_EQ(waitOne(c.semaphore, 0), 0);
    EXPECT_EQ(waitOne(c.semaphore, 0), kWaitTimeout);
    // None counts above its maximum.
    if (c.counts == 1) {
      // Both release checks apply only to the semaphores that start at 1: after the drain, one
      // release refills it and a second one must fail.
      EXPECT_TRUE(releaseSemaphore(c.semaphore));
      EXPECT_FALSE(releaseSemaphore(c.semaphore));
    }
  }

  // A thread still waiting on a semaphore keeps it alive through the close.
  const HANDLE held = app.h_SocketBufferFilledSemaphore;
  EXPECT_EQ(CloseSemaphores(), 1);
  for (const auto& c : cases) EXPECT_EQ(c.semaphore, nullptr);
  EXPECT_TRUE(releaseSemaphore(held));
  EXPECT_EQ(waitOne(held, 0), 0);
  EXPECT_EQ(CloseSemaphores(), 1);
}

TEST_F(SystemBuffers, ExitStepsOnAFreshObjectReturnAtOnce) {
  InitKernelObject();
  const auto start = steadyMs();
  EXPECT_EQ(ExitLoginResource(), 1);
  EXPECT_EQ(ExitProcessResource(), 1);
  EXPECT_EQ(FreeSystemBuffer(), 1);
  EXPECT_EQ(CloseSemaphores(), 1);
  // Only ExitLoginResource's own 100 ms pause.
  EXPECT_LT(steadyMs() - start, 1000u);
  EXPECT_EQ(g_lpApp->h_ConnectFinishEvent, nullptr);
}

TEST_F(SystemBuffers, EachExitStepRunsTwiceAndTheSecondRunFindsNothing) {
  Prepare();
  ASSERT_EQ(InitProcessResource(), 1);
  ASSERT_EQ(InitLoginResource(), 1);
  KernelObject& app = *g_lpApp;
  EXPECT_EQ(app.b_StreamFormat, 0);

  EXPECT_EQ(ExitLoginResource(), 1);
  EXPECT_EQ(ExitProcessResource(), 1);
  // Copied after both exit steps, so each entry shows that the exit step nulled that member.
  const HANDLE members[] = {app.h_ConnectionThread, app.h_StartToGetJpegImageEvent, app.h_EndofGetJpegImageEvent,
                            app.h_TimerEvent, app.h_EndofTimerEvent, app.h_StartToShowImageEvent,
                            app.h_EndofShowImageEvent, app.h_FinishShowImageJobEvent,
                            app.h_Process_KernelMessageThread, app.h_Process_Terminate_Thread,
                            app.h_Process_Init_Thread, app.h_KernelMessageSemaphore,
                            app.h_KernelMessageLockSemaphore, app.h_Process_Notify_TerminateEvent,
                            app.h_NotifyGetJPEGImageThreadResetEvent, app.h_ScheduleRecordEvent};
  for (const auto& member : members) EXPECT_EQ(member, nullptr);

  const auto start = steadyMs();
  EXPECT_EQ(ExitLoginResource(), 1);
  EXPECT_EQ(ExitProcessResource(), 1);
  // The second run finds only null handles and so stays under the same 1000 ms bound.
  EXPECT_LT(steadyMs() - start, 1000u);
}
