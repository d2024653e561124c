#include <gtest/gtest.h>

#include "app/kernel_request_bus.h"
#include "mainwnd/session_window_fixture.h"
#include "platform/window_messages.h"
#include "stream/stream_messages.h"

using tavix::stream::kAlarmAudioStart;
using tavix::stream::kAlarmAudioStop;
using tavix::testsupport::Devsim;

namespace {

class ToolButtons : public tavix::test::SessionWindowFixture {
 protected:
  std::vector<QString> boxes() const { return windowBoxes->texts(); }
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
  press(1002);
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
  KernelObject& app = *g_lpApp;
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app.f_SessionActive && app.f_StreamReceiving; }));
  // The stream is lost; the re-login logs in again and builds the next session, then
  // pauses before it starts the stream.
  const std::size_t logins = devsim.requestsTo("/Login.cgi").size();
  ASSERT_TRUE(tavix::app::PostKernelRequest(Get_Image_TimeOut_Message));
  ASSERT_TRUE(tavix::test::processEventsUntil([&] {
    return devsim.requestsTo("/Login.cgi").size() > logins && tavix::CopyHandleMember(app.h_GetJpegImageThread) &&
           !app.f_StreamReceiving;
  }));
  press(1002);
  EXPECT_EQ(window->statusText(), "DISCONNECT!!");
  EXPECT_FALSE(app.f_SessionActive);
  EXPECT_FALSE(app.f_StreamReceiving);
  EXPECT_FALSE(tavix::CopyHandleMember(app.h_ReLoginThread));
  EXPECT_FALSE(tavix::CopyHandleMember(app.h_GetJpegImageThread));
}

}  // namespace

namespace {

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

}  // namespace
