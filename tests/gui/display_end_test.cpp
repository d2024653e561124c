#include <QLoggingCategory>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/cancellable_wait.h"
#include "gui/display_end.h"
#include "gui/program_close.h"
#include "gui/windows_wait.h"
#include "platform/thread.h"
#include "support/compressed_time.h"
#include "support_qt/process_events_until.h"

using tavix::gui::CloseCut;
using tavix::gui::DisplayEnd;

namespace {

constexpr char kQtsCheck[] = "The X11 connection broke (error 1). Did the X11 server die?";
constexpr char kXlibsLostServer[] = "The X11 connection broke: I/O error (code 1)";
constexpr char kOtherWarning[] = "QXcbConnection: XCB error: 3 (BadWindow)";
// The close's time for Cancels passes in a moment.
constexpr double kCompressedScale = 0.001;
// What a worker still does after its stop: the close that did not wait for it would find it running.
constexpr int kEndingMs = 200;

// A worker's work: runs until asked to stop or until `bound` has passed, then takes kEndingMs to end
// and marks `ended`. Whether it was asked to stop.
bool WorkUntilStopped(std::chrono::milliseconds bound, std::atomic<bool>& ended) {
  const auto start = std::chrono::steady_clock::now();
  while (!tavix::platform::stopRequested() && std::chrono::steady_clock::now() - start < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const bool stopped = tavix::platform::stopRequested();
  std::this_thread::sleep_for(std::chrono::milliseconds(kEndingMs));
  ended = true;
  return stopped;
}

std::vector<std::string> g_passedOn;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text) {
  g_passedOn.push_back(text.toStdString());
}

class DisplayEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_passedOn.clear();
    before_ = qInstallMessageHandler(recordMessage);
  }
  void TearDown() override {
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(before_);
    tavix::gui::EndProgramClose();
  }

 private:
  QtMessageHandler before_ = nullptr;
};

// Only Qt's two warnings of a broken X connection, on the GUI thread, are the display's end; the
// close runs once however many follow, and every message still reaches the handler before.
TEST_F(DisplayEndTest, OnlyTheBrokenConnectionsWarningOnTheGuiThreadRunsTheCloseOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> warnings;
    bool fromWorker;
    int closes;
  };
  const Case cases[] = {
      {"Qt's own check", {kQtsCheck}, false, 1},
      {"Xlib's lost server", {kXlibsLostServer}, false, 1},
      {"both, one after the other", {kXlibsLostServer, kQtsCheck}, false, 1},
      {"another warning", {kOtherWarning}, false, 0},
      {"from another thread", {kQtsCheck}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_passedOn.clear();
    int closes = 0;
    {
      const DisplayEnd displayEnd([&closes] { ++closes; });
      for (const std::string& warning : c.warnings) {
        if (c.fromWorker) {
          std::thread([&warning] { qWarning("%s", warning.c_str()); }).join();
        } else {
          qWarning("%s", warning.c_str());
        }
      }
      EXPECT_EQ(tavix::gui::DisplayGone(), closes > 0);
    }
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(g_passedOn, c.warnings);
    EXPECT_FALSE(tavix::gui::DisplayGone());
  }
}

Q_LOGGING_CATEGORY(lcOwnWarnings, "tavix.display-end-test")

// The user's logging rules, as QT_LOGGING_RULES or qtlogging.ini give them, silence what they name
// but never the close: set before the object is made (as the program's start reads them), changed
// while it lives, or lifted then. A warning they silence, Qt's own of the display's end too, reaches
// no handler but the close's, from any thread, and the rules hold again once the object is gone.
TEST_F(DisplayEndTest, TheUsersLoggingRulesSilenceWarningsButNotTheClose) {
  enum class Rules { SetBefore, SetWhileItLives, LiftedWhileItLives };
  const std::pair<Rules, const char*> moments[] = {{Rules::SetBefore, "set before"},
                                                   {Rules::SetWhileItLives, "set while it lives"},
                                                   {Rules::LiftedWhileItLives, "lifted while it lives"}};
  struct Case {
    const char* rules;
    bool defaultWarningsShown;
    bool ownWarningsShown;
  };
  const Case cases[] = {
      {"*=false", false, false},
      {"*.warning=false", false, false},
      {"default.warning=false", false, true},
      {"default=false", false, true},
      // Rules that leave the default category alone.
      {"qt.*=false", true, true},
      {"tavix.display-end-test.warning=false\n*.debug=true", true, false},
  };
  for (const Case& c : cases) {
    for (const auto& [when, moment] : moments) {
      SCOPED_TRACE(std::string(c.rules) + ", " + moment);
      const QString rules = QString::fromLatin1(c.rules);
      QLoggingCategory::setFilterRules(when == Rules::SetWhileItLives ? QString() : rules);
      g_passedOn.clear();
      int closes = 0;
      {
        const DisplayEnd displayEnd([&closes] { ++closes; });
        if (when == Rules::SetWhileItLives) QLoggingCategory::setFilterRules(rules);
        if (when == Rules::LiftedWhileItLives) QLoggingCategory::setFilterRules(QString());
        qWarning("%s", kOtherWarning);
        qCWarning(lcOwnWarnings, "own");
        std::thread([] { qWarning("from a worker"); }).join();
        qWarning("%s", kQtsCheck);
      }
      qWarning("after");
      const bool lifted = when == Rules::LiftedWhileItLives;
      std::vector<std::string> shown;
      const bool defaultShown = c.defaultWarningsShown || lifted;
      if (defaultShown) shown.push_back(kOtherWarning);
      if (c.ownWarningsShown || lifted) shown.push_back("own");
      if (defaultShown) shown.insert(shown.end(), {"from a worker", kQtsCheck, "after"});
      EXPECT_EQ(closes, 1);
      EXPECT_EQ(g_passedOn, shown);
    }
  }
}

// The display ends while a window waits on a worker: the close waits for that worker without an event
// loop (the display's is gone) and returns only once it has ended, stopped as the close stops it.
TEST_F(DisplayEndTest, TheCloseEndsTheWorkerOfTheWaitItCameIn) {
  struct Case {
    const char* what;
    CloseCut cut;
    bool stopped;
  };
  const Case cases[] = {
      {"an exchange with the device", CloseCut::Stop, true},
      {"a Cancel's request", CloseCut::AfterCancels, true},
      {"local work", CloseCut::Never, false},
  };
  const tavix::testsupport::CompressedTime compressed(kCompressedScale);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> ended{false};
    bool endedAtTheClosesEnd = false;
    const DisplayEnd displayEnd([&] {
      tavix::gui::BeginProgramClose();
      tavix::gui::WaitOutWorkersOfClose();
      endedAtTheClosesEnd = ended.load();
    });
    QTimer::singleShot(0, [] { qWarning("%s", kQtsCheck); });
    bool stopped = false;
    tavix::gui::RunWhileWindowsWait(
        "waited on",
        [&] {
          // Local work ends by itself; the rest only when stopped.
          stopped = WorkUntilStopped(std::chrono::milliseconds(c.stopped ? tavix::test::kLongWorkBoundMs : kEndingMs),
                                     ended);
        },
        c.cut);
    EXPECT_TRUE(endedAtTheClosesEnd);
    EXPECT_EQ(stopped, c.stopped);
    tavix::gui::EndProgramClose();
  }
}

// The main window's set-up waits with a way out; the display's end takes it, and the set-up's worker
// has ended when the cancel returns, before the close goes on.
TEST_F(DisplayEndTest, ACancelledWaitsWorkerHasEndedWhenTheCancelReturns) {
  tavix::gui::CancellableWait wait;
  std::atomic<bool> ended{false};
  bool endedAtTheCancelsReturn = false;
  const DisplayEnd displayEnd([&] {
    wait.cancel();
    endedAtTheCancelsReturn = ended.load();
  });
  QTimer::singleShot(0, [] { qWarning("%s", kQtsCheck); });
  const bool ranWhole = wait.run(
      "set-up", [&] { WorkUntilStopped(std::chrono::milliseconds(tavix::test::kLongWorkBoundMs), ended); });
  EXPECT_FALSE(ranWhole);
  EXPECT_TRUE(endedAtTheCancelsReturn);
}

}  // namespace
