// Start-up with the real login window: it stays up after a failed login, and the
// program goes on to the main window only after a login succeeded.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/lifecycle_fixture.h"
#include "app/session_globals.h"
#include "app/tavix_app.h"
#include "gui/modal_runner.h"
#include "login/login_dialog.h"
#include "login/login_window_fixture.h"
#include "login/login_window_runner.h"

using tavix::app::MainWindowEnd;
using tavix::app::RunMainWindowClosePath;

namespace {

using tavix::test::pumpUntil;

// Stands in for the main window: it counts its runs, takes the close path at once and reports
// Closed, so start-up ends after one main window.
class CountingMainWindow final : public tavix::app::MainWindowRunner {
 public:
  MainWindowEnd Run() override {
    ++runs;
    RunMainWindowClosePath();
    return MainWindowEnd::Closed;
  }
  int runs = 0;
};

class StartUpLoop : public lifecycle_test::LifecycleFixture {
 protected:
  // The skin goes into the program folder before any login window loads it; if no loopback port
  // came free, the ASSERT stops the test here.
  void SetUp() override {
    LifecycleFixture::SetUp();
    CopyShippedCtrlFile();
    tavix::test::writeLoginSkin(folder);
    devsim = tavix::test::startDevsimForLoginWindow();
    ASSERT_TRUE(devsim);
  }
  void TearDown() override {
    // The previous modal runner goes back before the lifecycle tear-down, and the session id is
    // cleared so the next test starts without one.
    tavix::gui::setModalRunner(previousRunner_);
    LifecycleFixture::TearDown();
    g_szSessionID.set("");
  }

  // Each pass of the login window is played by `play`, which returns when it is done.
  void playLoginWindow(std::function<void(LoginDialog&)> play) {
    previousRunner_ = tavix::gui::setModalRunner(std::make_shared<tavix::gui::ScriptedModalRunner>([play](QDialog& d) {
      auto& dialog = dynamic_cast<LoginDialog&>(d);
      // Static so the lambda, which captures only `play`, can count passes; each test sets it back
      // to 0.
      ++passes;
      dialog.show();
      play(dialog);
      // The result is read only after `play` returns, so `play` must pump events until the window
      // has set it.
      return dialog.result();
    }));
  }

  static void logIn(LoginDialog& dialog, const char* password) {
    dialog.findChild<QLineEdit*>("1043")->setText(QString::fromLatin1(password));
    dialog.findChild<QAbstractButton*>("8444")->click();
  }

  static inline int passes = 0;
  std::unique_ptr<tavix::testsupport::Devsim> devsim;
  CountingMainWindow mainWindow;
  tavix::LoginWindowRunner loginWindow;

 private:
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
};

TEST_F(StartUpLoop, AFailedLoginKeepsTheWindowUpUntilALoginSucceeds) {
  passes = 0;
  playLoginWindow([this](LoginDialog& dialog) {
    // Start-up filled in the address from Setting.ini; the operator points it at the device.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1042")->text(), "127.0.0.1");
    dialog.findChild<QLineEdit*>("1044")->setText(QString::number(devsim->port()));
    dialog.findChild<QLineEdit*>("1040")->setText("admin");
    logIn(dialog, "wrong");
    // After the refusal the window shows its message while its result is still 0, so it stays up
    // for a second try in the same pass.
    ASSERT_TRUE(pumpUntil([&] { return dialog.showsMessage(); }));
    EXPECT_EQ(dialog.result(), 0);
    logIn(dialog, "admin");
    ASSERT_TRUE(pumpUntil([&] { return dialog.result() != 0; }));
  });
  CTavixApp app(loginWindow, mainWindow);
  EXPECT_EQ(app.InitInstance(), 0);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(mainWindow.runs, 1);
  EXPECT_EQ(app.ExitInstance(), 0);
  // At least two logins reached the device: the refused one and the accepted one.
  EXPECT_GE(devsim->requestsTo("/Login.cgi").size(), 2u);
}

TEST_F(StartUpLoop, EscOrCancelAfterAFailedLoginEndsStartUp) {
  for (const bool esc : {true, false}) {
    passes = 0;
    playLoginWindow([this, esc](LoginDialog& dialog) {
      dialog.findChild<QLineEdit*>("1044")->setText(QString::number(devsim->port()));
      logIn(dialog, "wrong");
      ASSERT_TRUE(pumpUntil([&] { return dialog.showsMessage(); }));
      if (esc) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Esc goes to the password edit, as a key typed there would, rather than straight to the
        // window.
        QCoreApplication::sendEvent(dialog.findChild<QLineEdit*>("1043"), &key);
      } else {
        dialog.findChild<QAbstractButton*>("8445")->click();
      }
    });
    CTavixApp app(loginWindow, mainWindow);
    EXPECT_EQ(app.InitInstance(), 0) << esc;
    EXPECT_EQ(passes, 1) << esc;
    // No main window ran, and the kernel message thread was never left standing.
    EXPECT_EQ(mainWindow.runs, 0) << esc;
    EXPECT_EQ(g_lpApp->h_Process_KernelMessageThread, nullptr) << esc;
    EXPECT_EQ(app.ExitInstance(), 0) << esc;
  }
}

}  // namespace
