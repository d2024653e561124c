// A signal while the main window's PTZ key waits, through the program's own signal path: at the
// camera list the key fetches first, and with the camera picker open. The program ends in order,
// shows no box after the signal, sends no camera selection, and the picker's close is not taken
// for the user's answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "app/session_globals.h"
#include "gui/close_signals.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/program_close.h"
#include "mainwnd/session_window_fixture.h"
#include "platform/clock.h"
#include "program_windows.h"
#include "sysdlg/sheet/staying_dialogs.h"

using tavix::testsupport::Devsim;

namespace {

constexpr int kExpandButton = 8192;
constexpr int kPtzKeyUnderSignal = 8312;
constexpr const char* kPicker = "290";
// A case whose wait never came is ended by a signal after this.
constexpr int kPtzCaseBoundMs = TAVIX_TEST_TIMEOUT_MS / 4;

// Every box, and whether the signal had been taken when it was asked for.
class NotedBoxes : public tavix::gui::MessageBoxService {
 public:
  void show(QWidget*, const QString& text) override { shown.push_back({text.toStdString(), *signalled}); }
  bool ask(QWidget* parent, const QString& text) override {
    show(parent, text);
    return false;
  }
  struct Shown {
    std::string text;
    bool afterSignal;
  };
  std::vector<Shown> shown;
  const bool* signalled = nullptr;
};

class SignalAtPtzKey : public tavix::test::SessionWindowFixture {
 public:
  void SetUp() override {
    SessionWindowFixture::SetUp();
    boxes_->signalled = &signalled_;
    previousBoxes_ = tavix::gui::setMessageBoxService(boxes_);
    previousRunner_ = tavix::gui::setModalRunner(dialogs_);
    // The runtime's boxes take the program's way to the screen.
    tavix::gui::installRuntimeMessageBoxes();
  }
  void TearDown() override {
    tavix::gui::EndProgramClose();
    tavix::gui::setModalRunner(previousRunner_);
    tavix::gui::setMessageBoxService(previousBoxes_);
    SessionWindowFixture::TearDown();
  }

  static CTavixDlg* mainWindow() { return dynamic_cast<CTavixDlg*>(g_lpApp->lp_MainDialog.load()); }
  static void pressMain(int id) {
    auto* button = mainWindow()->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
  }
  static std::shared_ptr<tavix::test::StayingDialogs> makeDialogs() {
    auto dialogs = std::make_shared<tavix::test::StayingDialogs>();
    dialogs->modal = true;
    return dialogs;
  }
  void raiseOnce() {
    if (!std::exchange(raised_, true)) std::raise(SIGTERM);
  }

  std::shared_ptr<NotedBoxes> boxes_ = std::make_shared<NotedBoxes>();
  std::shared_ptr<tavix::test::StayingDialogs> dialogs_ = makeDialogs();
  bool signalled_ = false;
  bool raised_ = false;

 private:
  std::shared_ptr<tavix::gui::MessageBoxService> previousBoxes_;
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
};

struct PtzWait {
  const char* name;
  // Arranges the signal inside the wait; the key is pressed after it.
  std::function<void(SignalAtPtzKey&, const Devsim&)> arrange;
  // Camera resets sent after the signal: the picker's Cancel sends one as the close takes it
  // away; a held camera list is cut, and nothing follows it.
  std::size_t resetsAfterSignal;
};

TEST_F(SignalAtPtzKey, EndsTheProgramWithoutAnAnswerOrABox) {
  const PtzWait waits[] = {
      {"the camera list before the picker",
       [](SignalAtPtzKey& t, const Devsim& devsim) {
         devsim.setControl("/PTZReset.cgi=stall:1");
         const std::size_t before = devsim.requestsTo("/PTZReset.cgi").size();
         auto* look = new QTimer(qApp);
         QObject::connect(look, &QTimer::timeout, look, [&t, &devsim, look, before] {
           // A look still running when its case has ended is dropped.
           if (!t.raised_ && devsim.requestsTo("/PTZReset.cgi").size() == before) return;
           look->stop();
           look->deleteLater();
           t.raiseOnce();
         });
         look->start(5);
         // Nothing here must time out: the signal ends the held list, so it keeps real time and a
         // busy machine cannot end it before the signal comes.
       },
       0},
      {"the camera picker",
       [](SignalAtPtzKey& t, const Devsim&) {
         t.dialogs_->whileShown = [&t](QDialog& dialog) {
           if (dialog.objectName() == kPicker) t.raiseOnce();
         };
       },
       1},
  };
  bool first = true;
  for (const PtzWait& wait : waits) {
    if (!std::exchange(first, false)) {
      TearDown();
      boxes_ = std::make_shared<NotedBoxes>();
      dialogs_ = makeDialogs();
      signalled_ = false;
      raised_ = false;
      SetUp();
    }
    Devsim devsim({"--model", "K43R", "--multich", "0", "--slaves", "1:1:0,2:8:0", "--stall-ms", "60000"});
    ASSERT_TRUE(devsim.started()) << wait.name;
    prepareSession(devsim, false);
    tavix::platform::setTimeScale(1.0);
    KernelObject& app = *g_lpApp;

    tavix::Windows windows;
    std::size_t requestsAtSignal = 0;
    tavix::gui::CloseSignals closeSignals([&] {
      requestsAtSignal = devsim.requests().size();
      signalled_ = true;
      windows.closeForSignal();
    });
    bool slaveBefore = false;
    int typeBefore = 0;
    bool pressed = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
      CTavixDlg* window = mainWindow();
      if (pressed || !window || !window->isVisible() || window->settingUp()) return;
      pressed = true;
      user.stop();
      app.f_StreamAlive = 1;
      app.f_SessionActive = 1;
      pressMain(kExpandButton);
      slaveBefore = app.C_ControlD.IsCurrentSlave();
      typeBefore = app.C_ControlD.GetCurrentType();
      wait.arrange(*this, devsim);
      pressMain(kPtzKeyUnderSignal);
      raiseOnce();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] { raiseOnce(); });
    bound.start(kPtzCaseBoundMs);
    user.start();
    const tavix::app::MainWindowEnd end = windows.main.Run();
    user.stop();
    bound.stop();

    EXPECT_EQ(end, tavix::app::MainWindowEnd::Closed) << wait.name;
    ASSERT_TRUE(signalled_) << wait.name;
    for (const auto& shown : boxes_->shown) EXPECT_FALSE(shown.afterSignal) << wait.name << ": " << shown.text;
    // Only what the key's own Cancel sends follows; never a selection.
    const auto requests = devsim.requests();
    for (std::size_t i = requestsAtSignal; i < requests.size(); ++i)
      EXPECT_EQ(requests[i].path, "/PTZReset.cgi") << wait.name;
    EXPECT_EQ(requests.size(), requestsAtSignal + wait.resetsAfterSignal) << wait.name;
    EXPECT_EQ(app.C_ControlD.IsCurrentSlave(), slaveBefore) << wait.name;
    EXPECT_EQ(static_cast<int>(app.C_ControlD.GetCurrentType()), typeBefore) << wait.name;
  }
  // The picker did show in its case, and the signal met it there.
  EXPECT_EQ(dialogs_->names, std::vector<QString>{kPicker});
}

}  // namespace
