#include <QImage>

#include <gtest/gtest.h>

#include <memory>

#include "app/lifecycle_fixture.h"
#include "app/session_globals.h"
#include "gui/vtx_button.h"
#include "mainwnd/tavix_dlg.h"
#include "net/cgi_command_table.h"
#include "net/login_replies.h"
#include "net/login_requests.h"
#include "support/devsim_fixture.h"

using namespace lifecycle_test;
using tavix::testsupport::Devsim;

namespace {

// A main window over the shipped CtrlFile.ini, so the keys find their commands.
class PanelKeys : public LifecycleFixture {
 protected:
  std::unique_ptr<CTavixDlg> open(const Devsim& devsim, const char* user = "admin", const char* password = "admin") {
    CopyShippedCtrlFile();
    Prepare();
    KernelObject& app = *g_lpApp;
    LocalIpAddress.set("127.0.0.1");
    app.CSettingINI.m_strServerName.set(devsim.address());
    app.CSettingINI.m_wWebPort = devsim.port();
    app.b_TurboRepeatStep = 5;
    // The "Channel DVR" button: the recorder's own keys.
    app.CSettingINI.m_bSelectedChannel = 0;
    EXPECT_TRUE(TakeLoginReply(SendLoginRequest(kCgiLogin, BuildLoginQuery(user, password), 15), app));
    auto window = std::make_unique<CTavixDlg>(app);
    EXPECT_EQ(window->OnInitDialog(), 1);
    EXPECT_NE(app.C_ControlD.GetCurrentType(), DEVTYPE_CAMERA);
    window->findChild<CVtxButton*>("8192")->click();
    return window;
  }

  static void press(CTavixDlg& window, int id) {
    CVtxButton* key = window.findChild<CVtxButton*>(QString::number(id));
    ASSERT_NE(key, nullptr) << id;
    key->click();
  }
};

TEST_F(PanelKeys, SendTheirCommandWithTheTurboRepeat) {
  Devsim devsim;
  auto window = open(devsim);
  struct Case {
    int id;
    bool turbo;
    char repeat;
  };
  const Case cases[] = {{8240, false, 1}, {8240, true, 5}, {8242, true, 1}, {8232, true, 1}, {8243, true, 5}};
  std::size_t sent = 0;
  for (const Case& c : cases) {
    if (static_cast<bool>(g_lpApp->f_TurboMode) != c.turbo) press(*window, 8310);
    press(*window, c.id);
    const auto requests = devsim.requestsTo("/RS485Cmd.cgi");
    ASSERT_EQ(requests.size(), ++sent) << c.id;
    const std::string& body = requests.back().body;
    ASSERT_GE(body.size(), 3u) << c.id;
    EXPECT_EQ(static_cast<std::size_t>(body[0]) + 3, body.size()) << c.id;
    EXPECT_EQ(body[body.size() - 2], c.repeat) << c.id << " turbo " << c.turbo;
  }
}

TEST_F(PanelKeys, MenuBelongsToTheRecorderSupervisor) {
  Devsim devsim({"--account", "guest:guest:0", "--account", "user:user:10"});
  auto window = open(devsim, "user", "user");
  press(*window, 8242);
  EXPECT_TRUE(devsim.requestsTo("/RS485Cmd.cgi").empty());
  press(*window, 8241);
  EXPECT_EQ(devsim.requestsTo("/RS485Cmd.cgi").size(), 1u);
}

TEST_F(PanelKeys, TurboSwitchesImageTooltipAndArrowPictures) {
  Devsim devsim;
  std::filesystem::create_directories(folder / "BMP");
  for (const char* name : {"tubro_close", "tubro_close_over", "tubro", "tubro_over"}) {
    QImage picture(14, 14, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    picture.save(QString::fromStdString((folder / "BMP" / (std::string(name) + ".bmp")).string()), "BMP");
  }
  auto window = open(devsim);
  CVtxButton* turbo = window->findChild<CVtxButton*>("8310");
  EXPECT_EQ(turbo->toolTip(), "TURBO_OFF");
  press(*window, 8310);
  EXPECT_TRUE(g_lpApp->f_TurboMode);
  EXPECT_EQ(turbo->imageIndex(), 1);
  EXPECT_EQ(turbo->toolTip(), "TURBO_ON");
  press(*window, 8310);
  EXPECT_FALSE(g_lpApp->f_TurboMode);
  EXPECT_EQ(turbo->imageIndex(), 0);
  EXPECT_EQ(turbo->toolTip(), "TURBO_OFF");
}

TEST_F(PanelKeys, RetrAsksForTheOtherState) {
  // With R.E.T.R. the recorder's linked alarm recorder (type 19) drives the panel.
  Devsim devsim({"--capability", "0x3", "--retr", "0"});
  auto window = open(devsim);
  ASSERT_EQ(g_lpApp->C_ControlD.GetCurrentType(), 19);
  ASSERT_FALSE(window->findChild<CVtxButton*>("8331")->isHidden());
  press(*window, 8331);
  const auto requests = devsim.requestsTo("/SetRetr.cgi");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("SET"), "1");
}

}  // namespace
