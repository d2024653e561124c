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
#include <string>
#include <utility>
#include <vector>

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
#include "net/scoped_name_resolver.h"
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

  int logIn(LoginDialog& dialog) const { return logIn(dialog, devsim->port()); }
  static int logIn(LoginDialog& dialog, int port) {
    dialog.findChild<QLineEdit*>("1044")->setText(QString::number(port));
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

// Two devices on one port below 10000 (the login window's ports): A on 127.0.0.8, B on 127.0.0.9.
std::pair<std::unique_ptr<tavix::testsupport::Devsim>, std::unique_ptr<tavix::testsupport::Devsim>> twoDevices(
    const std::vector<std::string>& aArgs, const std::vector<std::string>& bArgs) {
  using tavix::testsupport::Devsim;
  const int base = 2000 + static_cast<int>(::getpid() % 4000);
  for (int attempt = 0; attempt < 40; ++attempt) {
    const std::string port = std::to_string(base + (attempt * 97) % 4000);
    std::vector<std::string> argsOfA = aArgs;
    argsOfA.insert(argsOfA.end(), {"--listen", "127.0.0.8:" + port});
    auto a = std::make_unique<Devsim>(argsOfA);
    if (!a->started()) continue;
    std::vector<std::string> args = bArgs;
    args.insert(args.end(), {"--listen", "127.0.0.9:" + port});
    auto b = std::make_unique<Devsim>(args);
    if (b->started()) return {std::move(a), std::move(b)};
  }
  return {};
}

// A login to the name dvr-a (device A) refused, then one to 127.0.0.9 (device B) accepted: when B's
// stream ends the re-login goes to B, A receives nothing after its refusal, and the settings keep B.
TEST_F(LoginToMainWindow, TheReLoginAndTheSaveGoToTheDeviceLastLoggedInToNotToANameTriedBefore) {
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"dvr-a", "127.0.0.8"}});
  const auto devices = twoDevices({}, {"--fps", "25"});
  const auto& a = devices.first;
  const auto& b = devices.second;
  ASSERT_TRUE(a && b);
  // B cuts its first stream in its fifth frame; the stream after the re-login runs.
  b->setControl("/Getvideo.cgi=cut-frame@5:1\n");
  bool refusalShown = false;
  playLoginWindow([&](LoginDialog& dialog, int pass) {
    if (pass > 1) return static_cast<int>(LoginDialog::kResultCancel);
    dialog.findChild<QLineEdit*>("1042")->setText("dvr-a");
    dialog.findChild<QLineEdit*>("1044")->setText(QString::number(b->port()));
    dialog.findChild<QLineEdit*>("1040")->setText("admin");
    dialog.findChild<QLineEdit*>("1043")->setText("wrong");
    dialog.findChild<QAbstractButton*>("8444")->click();
    refusalShown = pumpUntil([&] { return dialog.showsMessage(); });
    dialog.findChild<QLineEdit*>("1042")->setText("127.0.0.9");
    dialog.findChild<QLineEdit*>("1043")->setText("admin");
    dialog.findChild<QAbstractButton*>("8444")->click();
    EXPECT_TRUE(pumpUntil([&] { return dialog.result() != 0; }));
    return dialog.result();
  });
  // Once the re-login has gone somewhere (B logs in a second time, or A a second time), the main
  // window is closed.
  QTimer watch;
  watch.setInterval(5);
  bool reloggedIn = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (reloggedIn) return;
    reloggedIn = b->requestsTo("/Login.cgi").size() >= 2 || a->requestsTo("/Login.cgi").size() >= 2;
    if (reloggedIn && g_lpApp) tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
  });
  watch.start();

  CTavixApp app(loginWindow, mainWindow);
  EXPECT_EQ(app.InitInstance(), 0);
  watch.stop();
  EXPECT_TRUE(refusalShown);
  EXPECT_TRUE(reloggedIn);
  EXPECT_EQ(a->requestsTo("/Login.cgi").size(), 1u);
  EXPECT_EQ(a->requests().size(), 1u);
  EXPECT_EQ(b->requestsTo("/Login.cgi").size(), 2u);
  EXPECT_EQ(app.ExitInstance(), 0);
  const std::string settings = lifecycle_test::readText(folder / "Setting.ini");
  EXPECT_NE(settings.find("Server Name=127.0.0.9\r\n"), std::string::npos) << settings;
}

// Logged in to the name dvr-a, whose device then refuses the device information once: after the box,
// the login window shows dvr-a again, its next login looks the name up again (the device has moved
// from 127.0.0.8 to 127.0.0.9 meanwhile) and the close saves dvr-a. Nothing more goes to the old address.
TEST_F(LoginToMainWindow, ASetUpThatFailsKeepsTheNameLoggedInByForTheNextLoginAndTheSave) {
  const tavix::test::ScopedNameResolver names(
      tavix::test::ScopedNameResolver::Moves{{"dvr-a", {"127.0.0.8", "127.0.0.9"}}});
  const auto devices = twoDevices({"--fault", "/Getdeviceinfo.cgi=status-500:1"}, {});
  const auto& a = devices.first;
  const auto& b = devices.second;
  ASSERT_TRUE(a && b);
  QString shownAgain;
  std::vector<QString> boxesBeforeSecondPass;
  playLoginWindow([&](LoginDialog& dialog, int pass) {
    if (pass > 2) return static_cast<int>(LoginDialog::kResultCancel);
    if (pass == 1) {
      dialog.findChild<QLineEdit*>("1042")->setText("dvr-a");
    } else {
      shownAgain = dialog.findChild<QLineEdit*>("1042")->text();
      boxesBeforeSecondPass = boxes->texts();
    }
    return logIn(dialog, a->port());
  });
  // The main window that sets itself up on the moved device is closed once it shows.
  QTimer watch;
  watch.setInterval(5);
  bool closeAsked = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* window = g_lpApp ? dynamic_cast<CTavixDlg*>(g_lpApp->lp_MainDialog.load()) : nullptr;
    if (closeAsked || !window || !window->isVisible()) return;
    closeAsked = true;
    tavix::platform::postMessage(g_lpApp->h_MainDialogHandle, WM_CLOSE_REQUEST, 0, 0);
  });
  watch.start();

  CTavixApp app(loginWindow, mainWindow);
  EXPECT_EQ(app.InitInstance(), 0);
  watch.stop();
  EXPECT_TRUE(closeAsked);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(boxesBeforeSecondPass, std::vector<QString>{"Send command to device is failed !!"});
  EXPECT_EQ(shownAgain, "dvr-a");
  EXPECT_EQ(a->requestsTo("/Login.cgi").size(), 1u);
  EXPECT_EQ(a->requestsTo("/Getdeviceinfo.cgi").size(), 1u);
  EXPECT_EQ(b->requestsTo("/Login.cgi").size(), 1u);
  EXPECT_EQ(app.ExitInstance(), 0);
  const std::string settings = lifecycle_test::readText(folder / "Setting.ini");
  EXPECT_NE(settings.find("Server Name=dvr-a\r\n"), std::string::npos) << settings;
}

}  // namespace
