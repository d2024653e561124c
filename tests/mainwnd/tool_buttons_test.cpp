#include <QCloseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "app/kernel_request_bus.h"
#include "app/relogin_thread.h"
#include "mainwnd/session_window_fixture.h"
#include "app/frame_dispatch.h"
#include "app/worker_threads.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/window_messages.h"
#include "res/string_table.h"
#include "app/recorder_fixture.h"
#include "stream/stream_hooks.h"
#include "stream/stream_messages.h"
#include "support/alsa_config.h"
#include "support/compress_when_held.h"

using tavix::CopyHandleMember;
using tavix::stream::kAlarmAudioStart;
using tavix::stream::kAlarmAudioStop;
using tavix::testsupport::Devsim;

namespace {

// Far longer than any test takes: only the thread's stop request ends a pause held this long.
constexpr DWORD kHeldPauseMs = 3600000;

class ToolButtons : public tavix::test::SessionWindowFixture {
 protected:
  void TearDown() override {
    SessionWindowFixture::TearDown();
    tavix::stream::streamHooks() = tavix::stream::StreamHooks{};
    tavix::app::SetReLoginStartPause(nullptr);
  }
  std::vector<QString> boxes() const { return windowBoxes->texts(); }
  // DISCONNECT in real time: its wait for the session's threads is not one a test means to
  // run out, and compressed it would end before a busy machine has ended them.
  void disconnect() const {
    const tavix::testsupport::CompressedTime realTime(1.0);
    press(1002);
  }
  // The stream hands its frames to the recorders, as in the program.
  static void hookRecorders() { tavix::app::InstallRecorderStreamHooks(tavix::stream::streamHooks()); }
};

TEST_F(ToolButtons, NeedAStreamToRecordSnapOrConfigure) {
  Devsim devsim;
  open(devsim, false);
  for (int id : {1004, 1005, 1006}) {
    windowBoxes->clear();
    press(id);
    ASSERT_EQ(boxes().size(), 1u) << id;
    EXPECT_EQ(boxes()[0], "You should connect the video server first") << id;
  }
  EXPECT_FALSE(g_lpApp->f_SnapshotRequest);
}

TEST_F(ToolButtons, RecordStartsAndStopsTheManualRecording) {
  Devsim devsim;
  open(devsim, true);
  g_lpApp->f_StreamAlive = 1;
  press(1005);
  // The recorder thread takes the file over.
  EXPECT_TRUE(tavix::test::processEventsUntil([] { return g_lpApp->C_UserRecord.m_fRecording.load() != 0; }));
  EXPECT_EQ(control(1005)->toolTip(), "RECORDING");
  press(1005);
  EXPECT_EQ(control(1005)->toolTip(), "RECORD");
  // The stop waits a short while for the recorder; on a busy machine the thread finishes the file after it.
  EXPECT_TRUE(tavix::test::processEventsUntil([] { return g_lpApp->C_UserRecord.m_fRecording.load() == 0; }));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ToolButtons, AFailedRecordingShowsRecordAgainAndKeepsItsReasonOnTheStatusLine) {
  hookRecorders();
  Devsim devsim;
  open(devsim, true);
  KernelObject& app = *g_lpApp;
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window->statusText().rfind("FR:", 0) == 0; }));
  g_lpApp->f_StreamAlive = 1;
  const std::string failure(tavix::res::LoadStringText(4120));
  // The last time the button still said so, before the window heard of the failure.
  std::uint64_t before = 0;
  {
    // Room for the file's header, not for a frame: the disk is full.
    const FileSizeLimit full(1024);
    press(1005);
    ASSERT_EQ(control(1005)->toolTip(), "RECORDING");
    ASSERT_TRUE(tavix::test::processEventsUntil([&] {
      if (control(1005)->toolTip() == "RECORD") return true;
      before = tavix::platform::steadyMs();
      return false;
    }));
  }
  EXPECT_EQ(control(1005)->imageIndex(), 0);
  EXPECT_EQ(app.C_UserRecord.m_fRecording.load(), 0);
  EXPECT_EQ(window->statusText(), failure);
  {
    // Only the five seconds the reason stays run on the short clock.
    const tavix::testsupport::CompressedTime compressed(0.2);
    // Two statistics periods later the first has surely written its text, and within five
    // seconds of the failure it has left the reason in place.
    for (int period = 0; period < 2; ++period) {
      const DWORD start = app.dw_StreamStartTick.load();
      ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app.dw_StreamStartTick.load() != start; }));
    }
    if (tavix::platform::steadyMs() - before < 5000) {
      EXPECT_EQ(window->statusText(), failure);
    }
    ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window->statusText().rfind("FR:", 0) == 0; }));
    EXPECT_GE(tavix::platform::steadyMs() - before, 5000u);
  }
  // The next press means what the button shows: a new recording.
  press(1005);
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return app.C_UserRecord.m_fRecording.load() != 0; }));
  EXPECT_EQ(control(1005)->toolTip(), "RECORDING");
  press(1005);
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return app.C_UserRecord.m_fRecording.load() == 0; }));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ToolButtons, AWindowCloseDuringADeviceRequestIsCarriedOutWhenItReturns) {
  hookRecorders();
  Devsim devsim({"--fault", "/GetColor.cgi=stall", "--stall-ms", "60000"});
  open(devsim, true);
  KernelObject& app = *g_lpApp;
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window->statusText().rfind("FR:", 0) == 0; }));
  g_lpApp->f_StreamAlive = 1;
  press(1005);
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app.C_UserRecord.m_wFrameCount > 0; }));
  std::uint64_t destroyedAt = 0;
  QObject::connect(window.get(), &CTavixDlg::windowDestroyed, [&] { destroyedAt = tavix::platform::steadyMs(); });
  // The session manager closes the window once the simulator holds the colour request, and
  // only the request's time-out runs on the short clock from then on.
  tavix::testsupport::CompressWhenHeld compressed(devsim, "/GetColor.cgi", 0.1);
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, window.get(), [&] {
    if (devsim.requestsTo("/GetColor.cgi").empty()) return;
    closer.stop();
    QCoreApplication::postEvent(window.get(), new QCloseEvent);
  });
  closer.start();
  const std::uint64_t pressed = tavix::platform::steadyMs();
  press(999);
  // Nothing more from the user: the close is carried out once the request has returned.
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window->destroyed(); }));
  EXPECT_TRUE(compressed.held());
  EXPECT_GE(destroyedAt - pressed, 15000u) << "not in the middle of the request";
  EXPECT_EQ(boxes(), std::vector<QString>{"Send command timeout"});
  EXPECT_EQ(app.C_UserRecord.m_fRecording.load(), 0);
  EXPECT_FALSE(app.C_UserRecord.m_File.IsOpen()) << "the recording file is finished";
}

TEST_F(ToolButtons, SnapshotAsksTheDrawingForThePicture) {
  Devsim devsim;
  open(devsim, false);
  g_lpApp->f_StreamAlive = 1;
  press(1004);
  EXPECT_TRUE(g_lpApp->f_SnapshotRequest);
}

TEST_F(ToolButtons, SetupLoadsTheConfigurationFirst) {
  {
    Devsim devsim({"--fault", "/GetSysCfg.cgi=status-500"});
    open(devsim, false);
    g_lpApp->f_StreamAlive = 1;
    press(1006);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], "Get config Error!! Please Try again!!");
  }
  TearDown();
  SetUp();
  Devsim devsim;
  open(devsim, false);
  g_lpApp->f_StreamAlive = 1;
  press(1006);
  EXPECT_FALSE(devsim.requestsTo("/GetSysCfg.cgi").empty());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Dialog box could not be created!");
}

TEST_F(ToolButtons, DisconnectEndsTheSessionAndConnectStartsTheReLogin) {
  Devsim devsim;
  open(devsim, true);
  KernelObject& app = *g_lpApp;
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app.f_SessionActive && app.f_StreamReceiving; }));
  disconnect();
  EXPECT_EQ(window->statusText(), "DISCONNECT!!");
  EXPECT_FALSE(app.f_SessionActive);
  // The stream's thread has ended its connection within the disconnect's wait.
  EXPECT_FALSE(app.f_StreamReceiving);
  EXPECT_FALSE(tavix::CopyHandleMember(app.h_GetJpegImageThread));
  press(1002);
  EXPECT_EQ(window->statusText(), "CONNECT!!");
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return app.f_SessionActive.load() != 0; }));
  // The stream comes back on a new video connection, and its frames are counted again.
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return devsim.requestsTo("/Getvideo.cgi").size() >= 2; }));
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return window->statusText().rfind("FR:", 0) == 0; }))
      << window->statusText();
}

TEST_F(ToolButtons, DisconnectDuringTheReLoginsPauseEndsTheSessionTheReLoginBuilt) {
  Devsim devsim;
  open(devsim, true);
  // Nothing here is meant to time out: the stream, the re-login and its rebuild keep real
  // time, so a busy machine cannot turn one of their waits into a failure.
  const tavix::testsupport::CompressedTime realTime(1.0);
  KernelObject& app = *g_lpApp;
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app.f_SessionActive && app.f_StreamReceiving; }));
  // The stream is lost; the re-login logs in again and builds the next session, then stays
  // in its pause before the stream until it is told to stop.
  auto paused = std::make_shared<std::atomic<bool>>(false);
  tavix::app::SetReLoginStartPause([paused] {
    *paused = true;
    return tavix::platform::sleepMs(kHeldPauseMs);
  });
  const std::size_t logins = devsim.requestsTo("/Login.cgi").size();
  ASSERT_TRUE(tavix::app::PostKernelRequest(Get_Image_TimeOut_Message));
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return paused->load(); }));
  EXPECT_GT(devsim.requestsTo("/Login.cgi").size(), logins);
  EXPECT_TRUE(tavix::CopyHandleMember(app.h_GetJpegImageThread));
  EXPECT_FALSE(app.f_StreamReceiving);
  disconnect();
  EXPECT_EQ(window->statusText(), "DISCONNECT!!");
  EXPECT_FALSE(app.f_SessionActive);
  EXPECT_FALSE(app.f_StreamReceiving);
  EXPECT_FALSE(tavix::CopyHandleMember(app.h_ReLoginThread));
  EXPECT_FALSE(tavix::CopyHandleMember(app.h_GetJpegImageThread));
  EXPECT_EQ(devsim.requestsTo("/Getvideo.cgi").size(), 1u) << "no stream after the disconnect";
}

}  // namespace

namespace {

TEST_F(ToolButtons, TheAlarmSoundStartsOnceAndAStopEndsItsPlayer) {
  // A sound device that plays into nothing, so the player runs on any machine.
  const tavix::test::AlsaConfig config("pcm.!default { type null }\n");
  Devsim devsim;
  open(devsim, false);
  KernelObject& app = *g_lpApp;
  app.CSettingINI.m_strTriggerWavPath.set(std::string(TAVIX_BIN_DIR) + "/alarm.wav");
  const auto post = [&](std::intptr_t what) {
    tavix::platform::postMessage(app.h_MainDialogHandle, WM_POSTALARMAUDIO, 0, what);
    QCoreApplication::processEvents();
  };
  const auto exitCode = [](HANDLE thread) {
    DWORD code = 0xDEAD;
    tavix::platform::threadExitCode(thread, &code);
    return code;
  };

  post(kAlarmAudioStart);
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app.f_AlarmAudioStarted.load() != 0; }));
  const HANDLE first = CopyHandleMember(app.h_PlayAudioWavThread);
  ASSERT_TRUE(first);
  const HANDLE firstStop = CopyHandleMember(app.h_StopAlarmAudioEvent);
  if (tavix::platform::waitOne(CopyHandleMember(app.h_WaveBufferDoneEvent), 5000) != 0) {
    ASSERT_EQ(tavix::platform::waitOne(first, 5000), 0);
    ASSERT_EQ(exitCode(first), 0xFFFFFFFFu);
    GTEST_SKIP() << "this ALSA has no null plugin";
  }
  EXPECT_EQ(app.f_AlarmAudioPlaying.load(), 1);

  // A second start while it plays changes nothing.
  post(kAlarmAudioStart);
  EXPECT_EQ(CopyHandleMember(app.h_PlayAudioWavThread), first);
  EXPECT_EQ(CopyHandleMember(app.h_StopAlarmAudioEvent), firstStop);
  EXPECT_NE(tavix::platform::waitOne(first, 0), 0) << "still playing";

  // The stop ends the player on its own stop event before the handler returns.
  post(kAlarmAudioStop);
  EXPECT_EQ(app.f_AlarmAudioStarted.load(), 0);
  EXPECT_EQ(app.f_AlarmAudioPlaying.load(), 0);
  EXPECT_EQ(CopyHandleMember(app.h_PlayAudioWavThread), nullptr);
  ASSERT_EQ(tavix::platform::waitOne(first, 0), 0);
  EXPECT_EQ(exitCode(first), 0u);

  // The next start has a new player on new events; the old one is gone before them.
  post(kAlarmAudioStart);
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app.f_AlarmAudioStarted.load() != 0; }));
  const HANDLE second = CopyHandleMember(app.h_PlayAudioWavThread);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_NE(CopyHandleMember(app.h_StopAlarmAudioEvent), firstStop);
  EXPECT_NE(tavix::platform::waitOne(second, 0), 0);
  post(kAlarmAudioStop);
  ASSERT_EQ(tavix::platform::waitOne(second, 0), 0);
  EXPECT_EQ(exitCode(second), 0u);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ToolButtons, AnAlarmSoundThatCannotLoadIsReported) {
  Devsim devsim;
  open(devsim, false);
  g_lpApp->CSettingINI.m_strTriggerWavPath.set((folder / "missing.wav").string());
  tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_POSTALARMAUDIO, 0, kAlarmAudioStart);
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return !boxes().empty(); }));
  EXPECT_EQ(boxes()[0], "Load alarm audio file is failed");
  EXPECT_FALSE(g_lpApp->f_AlarmAudioStarted);
  tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_POSTALARMAUDIO, 0, kAlarmAudioStop);
  QCoreApplication::processEvents();
  EXPECT_FALSE(g_lpApp->f_AlarmAudioPlaying);
  EXPECT_EQ(g_lpApp->h_PlayAudioWavThread, nullptr);
}

// A box that runs the event loop while it is up, as a real one does; the alarm's next frame asks
// for the sound from inside it.
class LoopingBox : public tavix::gui::RecordingMessageBoxService {
 public:
  void show(QWidget* parent, const QString& text) override {
    RecordingMessageBoxService::show(parent, text);
    if (depth_ > 1) return;  // the fault this guards against nests without end
    ++depth_;
    tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_POSTALARMAUDIO, 0, kAlarmAudioStart);
    QCoreApplication::processEvents();
    --depth_;
  }

 private:
  int depth_ = 0;
};

TEST_F(ToolButtons, AnAlarmSoundThatCannotLoadIsReportedOnceWhileItsBoxIsUp) {
  Devsim devsim;
  open(devsim, false);
  // The fixture puts its own service back at its end.
  const auto looping = std::make_shared<LoopingBox>();
  tavix::gui::setMessageBoxService(looping);
  g_lpApp->CSettingINI.m_strTriggerWavPath.set((folder / "missing.wav").string());
  tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_POSTALARMAUDIO, 0, kAlarmAudioStart);
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return !looping->texts().empty(); }));
  EXPECT_EQ(looping->texts().size(), 1u);
  // With the box gone, the next alarm tells it again.
  tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_POSTALARMAUDIO, 0, kAlarmAudioStart);
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return looping->texts().size() >= 2; }));
  EXPECT_EQ(looping->texts().size(), 2u);
}

}  // namespace
