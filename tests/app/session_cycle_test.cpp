// A whole session against the simulator: the stream runs, the device cuts it, the
// session is torn down, the re-login meets a busy device and then gets in, and the
// next session's stream runs again.
#include <gtest/gtest.h>

#include "app/frame_dispatch.h"
#include "app/kernel_request_bus.h"
#include "app/lifecycle_fixture.h"
#include "app/relogin_pauses_compressed.h"
#include "app/relogin_thread.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "net/cgi_command_table.h"
#include "stream/stream_hooks.h"
#include "support/devsim_fixture.h"

using tavix::app::InstallRecorderStreamHooks;
using tavix::app::kReloginStatusElapsed;
using tavix::app::kReloginStatusFailed;
using tavix::app::kReloginStatusLinked;
using tavix::app::kReloginStatusStart;
using tavix::app::kReloginStatusTooManyUsers;
using tavix::app::kReloginStatusUnlinked;
using tavix::app::SendLoginRequest;
using tavix::app::SignalSessionStart;
using tavix::app::TakeLoginReply;
using tavix::CopyHandleMember;
using tavix::net::BuildLoginQuery;
using tavix::net::kCgiLogin;
using tavix::stream::StreamHooks;
using tavix::stream::streamHooks;

using namespace lifecycle_test;
using namespace tavix::platform;
using tavix::testsupport::Devsim;

namespace {

class SessionCycle : public LifecycleFixture {
 protected:
  void TearDown() override {
    LifecycleFixture::TearDown();
    streamHooks() = StreamHooks{};
  }

  // The statuses posted so far, as lParam values.
  std::vector<long> Statuses() const {
    std::vector<long> statuses;
    for (const auto& m : sink->raw()) {
      if (m.msg == WM_RELOGIN_STATUS) statuses.push_back(static_cast<long>(m.lParam));
    }
    return statuses;
  }

  // Waits (bounded) until the window has drawn more than `count` pictures.
  bool DrawnMoreThan(std::size_t count) const { return mainWindow.calls.waitFor("DrawVideoFrame", count + 1); }

  // Outlives the threads: the fixture's teardown ends them first.
  std::unique_ptr<ReLoginPausesCompressed> pauses;
};

}  // namespace

TEST_F(SessionCycle, ACutStreamIsLoggedInAgainAfterABusyRefusalAndRunsAgain) {
  // The logins, the streams and the session set-up keep real time; only the re-login's
  // pauses are compressed.
  Devsim devsim({"--fps", "25"});
  ASSERT_TRUE(devsim.started());
  CopyShippedCtrlFile();
  Prepare();
  AttachMainWindow();
  pauses = std::make_unique<ReLoginPausesCompressed>(sink);
  LocalIpAddress = "127.0.0.1";
  CIniSettings& settings = g_lpApp->CSettingINI;
  settings.m_strServerName = devsim.address();
  settings.m_szServerName = "";
  settings.m_wWebPort = devsim.port();
  settings.m_strUserName = Devsim::kUser;
  settings.m_strPassword = Devsim::kPassword;
  InstallRecorderStreamHooks(streamHooks());
  ASSERT_EQ(InitProcessResource(), 1);
  ASSERT_EQ(InitLoginResource(), 1);

  // The login dialog's login, then the main window's set-up starts the session.
  ASSERT_TRUE(
      TakeLoginReply(SendLoginRequest(kCgiLogin, BuildLoginQuery(Devsim::kUser, Devsim::kPassword), 15), *g_lpApp));
  g_lpApp->w_LoginResult = 30;
  devsim.setControl("/Getvideo.cgi=cut-frame@5:1\n/Login.cgi=busy:1\n");
  SignalSessionStart();

  // The stream runs until the device cuts it in its fifth frame.
  ASSERT_TRUE(DrawnMoreThan(3));
  ASSERT_TRUE(sink->messages.waitFor(RecordingSink::entry(WM_RELOGIN_STATUS, 0, kReloginStatusLinked)));
  const std::size_t drawnBefore = mainWindow.calls.countOf("DrawVideoFrame");
  // Frames 1 to 4; the fourth may still be on its way when the cut ends the session.
  EXPECT_GE(drawnBefore, 3u);
  EXPECT_LE(drawnBefore, 4u);
  // The next session's stream runs.
  ASSERT_TRUE(DrawnMoreThan(drawnBefore + 3));
  ASSERT_EQ(waitOne(CopyHandleMember(g_lpApp->h_ReLoginThread), kThreadWorkBoundMs), 0);

  EXPECT_EQ(Statuses(), (std::vector<long>{kReloginStatusStart, kReloginStatusTooManyUsers, kReloginStatusFailed,
                                           kReloginStatusElapsed, kReloginStatusUnlinked, kReloginStatusStart,
                                           kReloginStatusLinked}));
  EXPECT_EQ(TraceLog(),
            "Got start event\r\n"
            "RtpRecvLength == SOCKET_ERROR\r\n"
            "case Get_Image_TimeOut_Message\r\n"
            "login failed\r\n"
            "login failure: status 202\r\n"
            "login success\r\n"
            "start to send get device info command\r\n"
            "Command success\r\n"
            "Send start event\r\n"
            "Got start event\r\n");
  EXPECT_EQ(devsim.requestsTo("/Getvideo.cgi").size(), 2u);
  EXPECT_EQ(devsim.requestsTo("/Login.cgi").size(), 3u);
  EXPECT_EQ(g_lpApp->f_StreamAlive, 1);
}
