// The main window's close while it waits on the device, by the window system or by its own close
// key, ends the program as a signal does: the wait is cut at once, no box follows, nothing more is
// sent and the window goes.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/main_window_close.h"
#include "gui/program_close.h"
#include "mainwnd/main_window_ids.h"
#include "mainwnd/main_window_runner.h"
#include "mainwnd/session_window_fixture.h"
#include "support_qt/window_system_input.h"

using tavix::app::MainWindowEnd;
using tavix::mainwnd::QtMainWindowRunner;
using tavix::testsupport::Devsim;

namespace {

constexpr int kSystemConfigButton = 1006;
constexpr int kCloseKey = tavix::mainwnd::IDC_TITLE_CLOSE;

// The section fetch SYSTEM CONFIG makes, held by the simulator.
bool fetchHeld(const Devsim& devsim) {
  for (const auto& request : devsim.requestsTo("/GetSysCfg.cgi"))
    if (request.fault == "stall") return true;
  return false;
}

struct CloseWay {
  const char* name;
  std::function<void(CTavixDlg&)> close;
};

const CloseWay kCloseWays[] = {
    {"the window system's close",
     [](CTavixDlg& window) { QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); }},
    {"its close key",
     [](CTavixDlg& window) {
       tavix::test::ClickAsWindowSystem(*window.findChild<QWidget*>(QString::number(kCloseKey)));
     }},
};

class CloseDuringWait : public tavix::test::SessionWindowFixture {
 protected:
  void TearDown() override {
    tavix::gui::SetProgramClose({});
    tavix::gui::EndProgramClose();
    SessionWindowFixture::TearDown();
  }
};

TEST_F(CloseDuringWait, TheMainWindowsCloseDuringTheSectionFetchEndsTheProgramAsASignalDoes) {
  bool first = true;
  for (const CloseWay& way : kCloseWays) {
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
    }
    Devsim devsim({"--model", "K41R", "--firmware", "1060", "--stall-ms", "60000"});
    ASSERT_TRUE(devsim.started()) << way.name;
    prepareSession(devsim, true);
    KernelObject& app = *g_lpApp;
    QtMainWindowRunner runner;
    // The program's close, as its windows install it.
    tavix::gui::SetProgramClose([&runner] {
      tavix::gui::BeginProgramClose();
      runner.closeForSignal();
    });
    std::size_t requestsAtClose = 0;
    bool closed = false;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* window = dynamic_cast<CTavixDlg*>(app.lp_MainDialog.load());
      if (!window || !fetchHeld(devsim)) return;
      closer.stop();
      requestsAtClose = devsim.requests().size();
      closed = true;
      way.close(*window);
    });
    bool pressed = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* window = dynamic_cast<CTavixDlg*>(app.lp_MainDialog.load());
      // The set-up's own section fetches are over once the window is up, and the stream's start once
      // it is alive. The stream's request, on a connection of its own, is never answered: it is
      // waited for in the simulator's log, so the close's count of what was sent before it holds it.
      if (pressed || !window || !window->isVisible() || window->settingUp() || !app.f_StreamAlive ||
          devsim.requestsTo("/Getvideo.cgi").empty())
        return;
      pressed = true;
      user.stop();
      devsim.setControl("/GetSysCfg.cgi=stall:1");
      closer.start();
      window->findChild<QAbstractButton*>(QString::number(kSystemConfigButton))->click();
    });
    // A close that is not acted on leaves the window up: it is ended after the bound, and fails.
    bool unended = false;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [&] {
      unended = true;
      tavix::gui::BeginProgramClose();
      runner.closeForSignal();
    });
    bound.start(static_cast<int>(tavix::test::kLongWorkBoundMs));
    user.start();
    EXPECT_EQ(runner.Run(), MainWindowEnd::Closed) << way.name;
    bound.stop();
    ASSERT_TRUE(closed) << way.name << ": the section fetch never came";
    EXPECT_FALSE(unended) << way.name << ": the close did not end the window";
    EXPECT_EQ(windowBoxes->texts(), std::vector<QString>{}) << way.name;
    std::vector<std::string> afterClose;
    const auto requests = devsim.requests();
    for (std::size_t i = requestsAtClose; i < requests.size(); ++i) afterClose.push_back(requests[i].path);
    EXPECT_EQ(afterClose, std::vector<std::string>{}) << way.name << ": sent after the close";

    EXPECT_EQ(app.lp_MainDialog, nullptr) << way.name;
    EXPECT_EQ(app.lp_SystemDialog, nullptr) << way.name << ": no sheet is built after the close";
  }
}

}  // namespace
