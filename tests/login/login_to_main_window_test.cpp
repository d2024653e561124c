// From the login window to the main window with the program's own runners: the login
// window stays up, connecting, until the main window has painted, and while a slow
// device holds the main window's set-up, Esc or Cancel in it ends the set-up and brings
// it back.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/lifecycle_fixture.h"
#include "app/session_globals.h"
#include "app/tavix_app.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "login/login_dialog.h"
#include "login/login_window_fixture.h"
#include "login/login_window_runner.h"
#include "mainwnd/main_window_runner.h"
#include "mainwnd/tavix_dlg.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"

using tavix::mainwnd::QtMainWindowRunner;

namespace {

using tavix::test::pumpUntil;

class LoginToMainWindow : public lifecycle_test::LifecycleFixture {
 protected:
  void SetUp() override {
    LifecycleFixture::SetUp();
    CopyShippedCtrlFile();
    tavix::test::writeLoginSkin(folder);
    previousBoxes_ = tavix::gui::setMessageBoxService(boxes);
  }
  void TearDown() override {
    tavix::gui::setModalRunner(previousRunner_);
    tavix::gui::setMessageBoxService(previousBoxes_);
    LifecycleFixture::TearDown();
    g_szSessionID.set("");
  }

  void startDevsim(std::vector<std::string> args = {}) {
    devsim = tavix::test::startDevsimForLoginWindow(std::move(args));
    ASSERT_TRUE(devsim);
  }

  // Each pass of the login window is played by `play`, which returns the window's result.
  void playLoginWindow(std::function<int(LoginDialog&, int pass)> play) {
    previousRunner_ = tavix::gui::setModalRunner(std::make_shared<tavix::gui::ScriptedModalRunner>(
        [this, play](QDialog& d) {
          auto& dialog = dynamic_cast<LoginDialog&>(d);
          dialogs.push_back(&dialog);
          seen.push_back(&dialog);
          dialog.show();
          return play(dialog, static_cast<int>(dialogs.size()));
        }));
  }

  int logIn(LoginDialog& dialog) const {
    dialog.findChild<QLineEdit*>("1044")->setText(QString::number(devsim->port()));
    dialog.findChild<QLineEdit*>("1040")->setText("admin");
    dialog.findChild<QLineEdit*>("1043")->setText("admin");
    dialog.findChild<QAbstractButton*>("8444")->click();
    EXPECT_TRUE(pumpUntil([&] { return dialog.result() != 0; }));
    return dialog.result();
  }

  std::shared_ptr<tavix::gui::RecordingMessageBoxService> boxes =
      std::make_shared<tavix::gui::RecordingMessageBoxService>();
  std::unique_ptr<tavix::testsupport::Devsim> devsim;
  std::vector<QPointer<LoginDialog>> dialogs;
  // The windows each pass got, for telling them apart after they have gone.
  std::vector<const void*> seen;
  tavix::LoginWindowRunner loginWindow;
  QtMainWindowRunner mainWindow{&loginWindow};

 private:
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
  std::shared_ptr<tavix::gui::MessageBoxService> previousBoxes_;
};

// Watches the main window's first paint: whether the login window was still on screen.
class FirstPaintProbe : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<CTavixDlg*>(watched) && !painted) {
      painted = true;
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<LoginDialog*>(top) && top->isVisible()) loginVisibleAtFirstPaint = true;
      }
    }
    return false;
  }
  bool painted = false;
  bool loginVisibleAtFirstPaint = false;
};

bool loginWindowVisible() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (qobject_cast<LoginDialog*>(top) && top->isVisible()) return true;
  }
  return false;
}

TEST_F(LoginToMainWindow, TheLoginWindowStaysConnectingUntilTheMainWindowHasPainted) {
  startDevsim();
  FirstPaintProbe probe;
  qApp->installEventFilter(&probe);
  bool goneAfterPaint = false;
  playLoginWindow([this](LoginDialog& dialog, int) { return logIn(dialog); });
  // Once the main window is up, the session closes it as its life-time end would.
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* window = g_lpApp ? dynamic_cast<CTavixDlg*>(g_lpApp->lp_MainDialog.load()) : nullptr;
    if (!probe.painted || !window || window->destroyed()) return;
    goneAfterPaint = !loginWindowVisible();
    if (goneAfterPaint) tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
  });
  watch.start();

  CTavixApp app(loginWindow, mainWindow);
  EXPECT_EQ(app.InitInstance(), 0);
  watch.stop();
  qApp->removeEventFilter(&probe);
  EXPECT_TRUE(probe.painted);
  EXPECT_TRUE(probe.loginVisibleAtFirstPaint);
  EXPECT_TRUE(goneAfterPaint);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(boxes->texts().empty());
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(LoginToMainWindow, EscOrCancelDuringASlowSetUpEndsTheSessionAndBringsTheLoginWindowBack) {
  for (const bool esc : {true, false}) {
    dialogs.clear();
    seen.clear();
    // The device takes the login, then holds the device-information request for minutes.
    startDevsim({"--fault", "/Getdeviceinfo.cgi=stall", "--stall-ms", "600000"});
    bool connectingShown = false;
    playLoginWindow([&](LoginDialog& dialog, int pass) {
      if (pass == 1) return logIn(dialog);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_TRUE(dialog.findChild<QLineEdit*>("1043")->text().isEmpty());
      EXPECT_TRUE(dialog.findChild<QAbstractButton*>("8444")->isEnabled());
      return LoginDialog::kResultCancel;
    });
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (connectingShown || dialogs.empty() || !dialogs[0] || devsim->requestsTo("/Getdeviceinfo.cgi").empty()) return;
      LoginDialog& dialog = *dialogs[0];
      connectingShown = dialog.isVisible() && dialog.held() && dialog.animating();
      if (!connectingShown) return;
      EXPECT_FALSE(dialog.findChild<QAbstractButton*>("8444")->isEnabled());
      if (esc) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.findChild<QLineEdit*>("1043"), &key);
      } else {
        dialog.findChild<QAbstractButton*>("8445")->click();
      }
    });
    watch.start();

    CTavixApp app(loginWindow, mainWindow);
    EXPECT_EQ(app.InitInstance(), 0) << esc;
    watch.stop();
    EXPECT_TRUE(connectingShown) << esc;
    // The same window came back, and nothing was shown for the set-up the user left.
    ASSERT_EQ(seen.size(), 2u) << esc;
    EXPECT_EQ(seen[1], seen[0]) << esc;
    EXPECT_TRUE(boxes->texts().empty()) << esc;
    EXPECT_EQ(g_lpApp->lp_MainDialog, nullptr) << esc;
    EXPECT_EQ(g_lpApp->h_ConnectionThread, nullptr) << esc;
    EXPECT_EQ(g_lpApp->h_Process_KernelMessageThread, nullptr) << esc;
    EXPECT_EQ(app.ExitInstance(), 0) << esc;
    TearDown();
    SetUp();
  }
}

}  // namespace
