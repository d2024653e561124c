// The login window's waits on the device and its close: the window system's close during the
// upgrade's version fetch, or while the window is held for the main window's set-up, ends the
// program as a signal does, and nothing the wait was for opens after it; Esc and Cancel in the
// held window only take the set-up back.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session_globals.h"
#include "gui/main_window_close.h"
#include "gui/program_close.h"
#include "gui/vtx_button.h"
#include "login/connect_progress_dialog.h"
#include "login/login_dialog.h"
#include "login/login_window_fixture.h"
#include "login/upgrade_dialog.h"
#include "platform/local_address.h"

using tavix::testsupport::Devsim;

namespace {

// As the window system delivers it: to the native window, which hands it to the widget there.
void postWindowSystemClose(QWidget& window) { QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); }

class LoginWindowWaits : public tavix::test::LoginWindowFixture {
 protected:
  void TearDown() override {
    tavix::gui::SetProgramClose({});
    tavix::gui::EndProgramClose();
    g_szSessionID.set("");
    LoginWindowFixture::TearDown();
  }
};

TEST_F(LoginWindowWaits, ItsCloseDuringTheUpgradesVersionFetchEndsTheProgramAndNoUpgradeOpens) {
  auto devsim = tavix::test::startDevsimForLoginWindow({"--fault", "/GetVersion.cgi=stall", "--stall-ms", "120000"});
  ASSERT_TRUE(devsim);
  LocalIpAddress.set("127.0.0.1");
  app.settings().m_strServerName.set(devsim->address());
  app.settings().m_wWebPort = devsim->port();
  int upgrades = 0;
  dialogs->setHandler([&](QDialog& d) {
    // The upgrade's login, as the device answers it: a supervisor of a recorder.
    if (dynamic_cast<CConnectProgressDialog*>(&d)) {
      app->w_UserLevel = 30;
      app->str_ProductID.set("K41R");
      app->str_FWVersion.set("1046");
      g_szSessionID.set("held");
      return 1;
    }
    if (dynamic_cast<CUpgradeFWDlg*>(&d)) ++upgrades;
    return 0;
  });
  LoginDialog dialog;
  dialog.SetFields({devsim->address(), std::string(Devsim::kUser), std::to_string(devsim->port()), "1200"});
  dialog.findChild<QLineEdit*>(QString::number(tavix::login::IDC_LOGIN_PASSWORD))->setText("pw");
  dialog.show();
  // The program's close, as its windows install it.
  int programCloses = 0;
  tavix::gui::SetProgramClose([&] {
    ++programCloses;
    tavix::gui::BeginProgramClose();
    dialog.reject();
  });
  std::size_t requestsAtClose = 0;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (devsim->requestsTo("/GetVersion.cgi").empty()) return;
    closer.stop();
    requestsAtClose = devsim->requests().size();
    postWindowSystemClose(dialog);
  });
  closer.start();
  dialog.findChild<CVtxButton*>(QString::number(tavix::login::IDC_LOGIN_UPGRADE))->click();
  closer.stop();

  ASSERT_NE(requestsAtClose, 0u) << "the version fetch never came";
  EXPECT_EQ(programCloses, 1);
  EXPECT_EQ(upgrades, 0) << "the upgrade opened after the close";
  EXPECT_EQ(boxTexts(), std::vector<QString>{});
  // The window's runner lets it go once its run has ended.
  EXPECT_EQ(dialog.result(), LoginDialog::kResultCancel);
  EXPECT_EQ(devsim->requests().size(), requestsAtClose) << "sent after the close";
}

// Held, the window waits for the main window's set-up: Esc and Cancel take the set-up back, and the
// window system's close leaves the program.
TEST_F(LoginWindowWaits, HeldItsCloseEndsTheProgramWhileEscAndCancelTakeTheSetUpBack) {
  struct Way {
    const char* name;
    void (*act)(LoginDialog&);
    bool endsProgram;
  };
  const Way ways[] = {
      {"the window system's close", [](LoginDialog& d) { postWindowSystemClose(d); }, true},
      {"Esc",
       [](LoginDialog& d) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&d, &press);
       },
       false},
      {"Cancel",
       [](LoginDialog& d) { d.findChild<CVtxButton*>(QString::number(tavix::login::IDC_LOGIN_CANCEL))->click(); },
       false},
  };
  for (const Way& way : ways) {
    LoginDialog dialog;
    dialog.show();
    dialog.done(LoginDialog::kResultLoggedIn);
    ASSERT_TRUE(dialog.held()) << way.name;
    int setUpCancels = 0;
    int programCloses = 0;
    dialog.SetHoldCancel([&setUpCancels] { ++setUpCancels; });
    tavix::gui::SetProgramClose([&programCloses] { ++programCloses; });
    way.act(dialog);
    ASSERT_TRUE(tavix::test::pumpUntil([&] { return setUpCancels + programCloses > 0; })) << way.name;
    QCoreApplication::processEvents();
    EXPECT_EQ(programCloses, way.endsProgram ? 1 : 0) << way.name;
    EXPECT_EQ(setUpCancels, way.endsProgram ? 0 : 1) << way.name;
    EXPECT_TRUE(dialog.isVisible()) << way.name << ": the held window stays until the set-up has ended";
    tavix::gui::SetProgramClose({});
  }
}

}  // namespace
