#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/lifecycle_fixture.h"
#include "app/session_globals.h"
#include "gui/vtx_button.h"
#include "mainwnd/process_events_until.h"
#include "mainwnd/tavix_dlg.h"
#include "net/cgi_command_table.h"
#include "net/login_replies.h"
#include "net/login_requests.h"
#include "platform/window_messages.h"
#include "support/devsim_fixture.h"

using namespace lifecycle_test;

namespace {

enum class CloseBy { Button, Request, WindowSystem };

class MainWindowClose : public LifecycleFixture {
 protected:
  // A logged-in session with its threads running under a set-up main window.
  std::unique_ptr<CTavixDlg> openWindow(const tavix::testsupport::Devsim& devsim) {
    Prepare();
    KernelObject& app = *g_lpApp;
    LocalIpAddress.set("127.0.0.1");
    app.CSettingINI.m_strServerName.set(devsim.address());
    app.CSettingINI.m_wWebPort = devsim.port();
    EXPECT_TRUE(TakeLoginReply(SendLoginRequest(kCgiLogin, BuildLoginQuery("admin", "admin"), 15), app));
    EXPECT_EQ(InitProcessResource(), 1);
    EXPECT_EQ(InitLoginResource(), 1);
    auto window = std::make_unique<CTavixDlg>(app);
    EXPECT_EQ(window->OnInitDialog(), 1);
    return window;
  }

  void close(CTavixDlg& window, CloseBy how) {
    switch (how) {
      case CloseBy::Button:
        window.findChild<CVtxButton*>("8202")->click();
        break;
      case CloseBy::Request:
        tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
        break;
      case CloseBy::WindowSystem:
        window.close();
        break;
    }
  }
};

TEST_F(MainWindowClose, EveryCloseFinishesTheRecordingAndSavesTheSettings) {
  for (CloseBy how : {CloseBy::Button, CloseBy::Request, CloseBy::WindowSystem}) {
    tavix::testsupport::Devsim devsim;
    ASSERT_TRUE(devsim.started());
    auto window = openWindow(devsim);
    KernelObject& app = *g_lpApp;
    window->show();
    ASSERT_EQ(app.C_UserRecord.OpenRecordFile(folder.string() + "/"), 1);
    std::filesystem::remove(folder / "Setting.ini");

    close(*window, how);
    ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window->destroyed(); })) << static_cast<int>(how);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(app.C_UserRecord.m_File.IsOpen());
    EXPECT_NE(readText(folder / "Setting.ini").find("ServerPort=" + std::to_string(devsim.port())),
              std::string::npos);
    EXPECT_EQ(app.lp_MainDialog, nullptr);
    EXPECT_EQ(app.h_ConnectionThread, nullptr);
    window.reset();
    TearDown();
    SetUp();
  }
}

}  // namespace
