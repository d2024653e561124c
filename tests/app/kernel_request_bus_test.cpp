/*
 * Tests the kernel request bus. PostKernelRequest takes the h_KernelMessageLockSemaphore lock and
 * hands the kernel thread a code with two parameters. The thread serves that code and gives the
 * lock back, except for Exit_Kernel_Message. LockReleased checks that hand-back by taking the lock
 * within a bound and returning it at once, so the next post is not blocked. The cases cover codes
 * without an action, drawing, starting the player, the player's path copy and length limit, exit,
 * a lost stream whose relogin cannot start, and alarm sound loading.
 */
#include "app/kernel_request_bus.h"

#include <gtest/gtest.h>

#include "app/lifecycle_fixture.h"
#include "app/relogin_thread.h"
#include "platform/thread.h"
#include "support/compressed_time.h"

using tavix::app::kPlayerPathMax;
using tavix::app::PostKernelRequest;
using tavix::CopyHandleMember;
using tavix::platform::SetWorkerStartFilter;
using tavix::testsupport::CompressedTime;

using namespace lifecycle_test;
using namespace tavix::platform;

namespace {

// The process threads running, the main window attached; the bus as the session finds it.
class KernelRequestBus : public LifecycleFixture {
 protected:
  void SetUp() override {
    LifecycleFixture::SetUp();
    // The control file, preparation and main window must all be in place before
    // InitProcessResource starts the process threads.
    CopyShippedCtrlFile();
    Prepare();
    AttachMainWindow();
    ASSERT_EQ(InitProcessResource(), 1);
    // The fixture holds its own copy, so tests can still wait on the lock after the thread has
    // ended.
    lock = CopyHandleMember(g_lpApp->h_KernelMessageLockSemaphore);
  }

  // Whether the kernel thread released the bus's lock after serving: takes it (bounded)
  // and gives it back.
  bool LockReleased() {
    // A result of 0 means the lock was taken. A time-out means the kernel thread still holds it.
    if (waitOne(lock, kThreadWorkBoundMs) != 0) return false;
    // Giving the lock back restores the count, so the next post can take it.
    releaseSemaphore(lock);
    return true;
  }

  HANDLE lock;
};

}  // namespace

TEST_F(KernelRequestBus, CodesWithoutAnActionReleaseTheLockAndChangeNothing) {
  for (const DWORD code : {0u, 3u, 5u, 8u, 0xFFFFFFFFu}) {
    ASSERT_TRUE(PostKernelRequest(code, 11, 12)) << code;
    EXPECT_TRUE(LockReleased()) << code;
  }
  EXPECT_TRUE(mainWindow.calls.entries().empty());
  EXPECT_TRUE(boxes.entries().empty());
  // None of these codes ends the kernel thread.
  EXPECT_NE(g_lpApp->h_Process_KernelMessageThread, nullptr);
}

TEST_F(KernelRequestBus, ShowImageDrawsThePictureOnTheKernelThread) {
  ASSERT_TRUE(PostKernelRequest(Show_Image_Message));
  ASSERT_TRUE(LockReleased());
  ASSERT_TRUE(PostKernelRequest(Show_Image_Message));
  ASSERT_TRUE(LockReleased());
  EXPECT_EQ(mainWindow.calls.countOf("DrawVideoFrame"), 2u);
}

TEST_F(KernelRequestBus, ExecutePlayerStartsTheCompanionPlayerWithAnArgumentVector) {
  struct Start {
    std::filesystem::path program;
    std::vector<std::string> args;
  };
  std::vector<Start> starts;
  // The runner records each start instead of running a program, and returning true reports
  // success.
  setProcessRunner([&](const std::filesystem::path& program, const std::vector<std::string>& args) {
    starts.push_back({program, args});
    return true;
  });
  // A path with blanks and shell characters stays one argument.
  static const char path[] = "/home/op/Backup 1/cam;01 $(x).dvr";
  // Only the pointer travels in wParam, so the text must outlive the serving. That is why it is
  // static.
  ASSERT_TRUE(PostKernelRequest(Execute_Player_Message, reinterpret_cast<std::uintptr_t>(path), 0));
  ASSERT_TRUE(LockReleased());
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].program, folder / "VideoPlayer");
  EXPECT_EQ(starts[0].args, (std::vector<std::string>{path, "CONVERT=0"}));
  EXPECT_TRUE(boxes.entries().empty());
}

TEST_F(KernelRequestBus, PlayRequestKeepsItsOwnCopyOfThePath) {
  std::vector<std::string> started;
  setProcessRunner([&](const std::filesystem::path&, const std::vector<std::string>& args) {
    started.push_back(args.at(0));
    return true;
  });
  for (const char* text : {"/home/op/CH01_0001.dvr", "/home/op/CH01_0002.dvr"}) {
    std::string path = text;
    ASSERT_TRUE(tavix::app::PostPlayerRequest(path));
    // Overwriting the caller's string after posting shows that the request served its own copy.
    path.assign(path.size(), 'x');  // the caller's text goes before the request is served
  }
  // Each post takes the lock in turn, so once the lock is free again both requests have been
  // served, in posting order.
  ASSERT_TRUE(LockReleased());
  EXPECT_EQ(started, (std::vector<std::string>{"/home/op/CH01_0001.dvr", "/home/op/CH01_0002.dvr"}));
}

TEST_F(KernelRequestBus, APlayerThatCannotStartOrAnOverlongPathShowsTheMessage) {
  bool refuse = true;
  int starts = 0;
  setProcessRunner([&](const std::filesystem::path&, const std::vector<std::string>&) {
    ++starts;
    return !refuse;
  });
  static const char path[] = "/tmp/a.dvr";
  ASSERT_TRUE(PostKernelRequest(Execute_Player_Message, reinterpret_cast<std::uintptr_t>(path), 0));
  ASSERT_TRUE(LockReleased());
  EXPECT_EQ(boxes.countOf("Execuate player is failed"), 1u);

  refuse = false;
  // Trace of the counts: the refused start makes start 1 and box 1. The longest path makes start
  // 2. The overlong path and the null pointer are never started, and they make boxes 2 and 3.
  static const std::string longest(kPlayerPathMax, 'a');
  static const std::string overlong(kPlayerPathMax + 1, 'a');
  ASSERT_TRUE(PostKernelRequest(Execute_Player_Message, reinterpret_cast<std::uintptr_t>(longest.c_str()), 0));
  ASSERT_TRUE(LockReleased());
  ASSERT_TRUE(PostKernelRequest(Execute_Player_Message, reinterpret_cast<std::uintptr_t>(overlong.c_str()), 0));
  ASSERT_TRUE(LockReleased());
  ASSERT_TRUE(PostKernelRequest(Execute_Player_Message, 0, 0));
  ASSERT_TRUE(LockReleased());
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(boxes.countOf("Execuate player is failed"), 3u);
}

TEST_F(KernelRequestBus, ExitEndsTheThreadWithTheLockStillTaken) {
  const HANDLE thread = CopyHandleMember(g_lpApp->h_Process_KernelMessageThread);
  ASSERT_TRUE(PostKernelRequest(Exit_Kernel_Message));
  ASSERT_EQ(waitOne(thread, kThreadWorkBoundMs), 0);
  // 99 is preset so that an exit code left unwritten would show.
  DWORD code = 99;
  ASSERT_TRUE(threadExitCode(thread, &code));
  EXPECT_EQ(code, 0u);
  // The lock stays taken after exit, because the exit code ends the thread without handing it
  // back.
  EXPECT_EQ(waitOne(lock, 100), kWaitTimeout);
  // Nothing posts after the end; the exit step still completes, once its wait for the lock
  // has run out on the short clock.
  const CompressedTime compressed(0.01);
  EXPECT_EQ(ExitProcessResource(), 1);
}

TEST_F(KernelRequestBus, ALostStreamTearsTheSessionDownAndKeepsTheBusOpenWhenReloginCannotStart) {
  // Login resources give the teardown a connection thread and a socket-buffer semaphore to clear.
  ASSERT_EQ(InitLoginResource(), 1);
  // The filter selects ReLoginThread, and its start then fails, as the trace line below records.
  SetWorkerStartFilter([](std::string_view name) { return name == "ReLoginThread"; });
  ASSERT_TRUE(PostKernelRequest(Get_Image_TimeOut_Message));
  ASSERT_TRUE(LockReleased());
  EXPECT_EQ(g_lpApp->h_ConnectionThread, nullptr);
  EXPECT_EQ(g_lpApp->h_SocketBufferFreeSemaphore, nullptr);
  EXPECT_EQ(g_lpApp->h_ReLoginThread, nullptr);
  EXPECT_EQ(mainWindow.calls.countOf("SetStateByFlag 1 1"), 1u);
  EXPECT_NE(TraceLog().find("case Get_Image_TimeOut_Message\r\nReLoginThread could not be started\r\n"),
            std::string::npos);
  // A later poster and the exit step get the lock.
  ASSERT_TRUE(PostKernelRequest(3));
  EXPECT_TRUE(LockReleased());
  EXPECT_EQ(ExitProcessResource(), 1);
}

TEST_F(KernelRequestBus, PlayAlarmAudioLoadsTheSoundWithFreshEventsOrShowsTheFailure) {
  g_lpApp->CSettingINI.m_strTriggerWavPath = (folder / "missing.wav").string();
  ASSERT_TRUE(PostKernelRequest(Play_Alarm_Audio_Message));
  ASSERT_TRUE(LockReleased());
  EXPECT_EQ(boxes.countOf("Load alarm audio file is failed"), 1u);
  // A failed load leaves no buffer-done event behind.
  EXPECT_FALSE(CopyHandleMember(g_lpApp->h_WaveBufferDoneEvent));

  std::filesystem::copy_file(std::filesystem::path(TAVIX_BIN_DIR) / "alarm.wav", folder / "alarm.wav");
  g_lpApp->CSettingINI.m_strTriggerWavPath = (folder / "alarm.wav").string();
  ASSERT_TRUE(PostKernelRequest(Play_Alarm_Audio_Message));
  ASSERT_TRUE(LockReleased());
  const HANDLE stop = CopyHandleMember(g_lpApp->h_StopAlarmAudioEvent);
  ASSERT_TRUE(stop);
  ASSERT_TRUE(CopyHandleMember(g_lpApp->h_WaveBufferDoneEvent));
  auto block = g_lpApp->C_AlarmSound.CurrentBlock();
  ASSERT_TRUE(block);
  // The sound's current block signals the same done event that g_lpApp holds.
  EXPECT_EQ(block->hBufferDone, CopyHandleMember(g_lpApp->h_WaveBufferDoneEvent));

  // A second request stops a sound that plays and replaces both events.
  ASSERT_TRUE(PostKernelRequest(Play_Alarm_Audio_Message));
  ASSERT_TRUE(LockReleased());
  // The old stop event is signalled, a new one replaces it, and the box count of 1 shows the
  // second load succeeded.
  EXPECT_EQ(waitOne(stop, 0), 0);
  EXPECT_NE(CopyHandleMember(g_lpApp->h_StopAlarmAudioEvent), stop);
  EXPECT_EQ(boxes.countOf("Load alarm audio file is failed"), 1u);
}
