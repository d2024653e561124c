// A logout or shut-down signals the program: the signal takes the window's orderly close,
// so a recording under way is finished and the settings are saved.
#include <QAbstractButton>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "app/frame_dispatch.h"
#include "gui/close_signals.h"
#include "mainwnd/main_window_runner.h"
#include "mainwnd/session_window_fixture.h"
#include "stream/lmr_reader.h"
#include "stream/stream_hooks.h"

using tavix::app::MainWindowEnd;
using tavix::mainwnd::QtMainWindowRunner;
using lifecycle_test::readText;
using tavix::testsupport::Devsim;

namespace {

class CloseSignal : public tavix::test::SessionWindowFixture {
 protected:
  std::vector<std::filesystem::path> recordings() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".lmr") found.push_back(entry.path());
    }
    return found;
  }
};

constexpr WORD kFramesBeforeTheSignal = 5;

TEST_F(CloseSignal, ASignalDuringARecordingFinishesTheFileAndSavesTheSettings) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    Devsim devsim;
    ASSERT_TRUE(devsim.started());
    prepareSession(devsim, true);
    KernelObject& app = *g_lpApp;
    std::filesystem::remove(folder / "Setting.ini");
    // As start-up does: the stream hands its frames to the recorders.
    tavix::app::InstallRecorderStreamHooks(tavix::stream::streamHooks());
    QtMainWindowRunner runner;
    tavix::gui::CloseSignals closeSignals([&runner] { runner.closeForSignal(); });

    // Once pictures arrive the user starts a recording; a few frames later the signal comes.
    bool pressed = false;
    bool raised = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
      auto* window = dynamic_cast<CTavixDlg*>(app.lp_MainDialog.load());
      if (raised || !window || !window->isVisible() || !app.f_StreamAlive) return;
      if (!pressed) {
        pressed = true;
        window->findChild<QAbstractButton*>(QStringLiteral("1005"))->click();
        return;
      }
      if (app.C_UserRecord.m_wFrameCount < kFramesBeforeTheSignal) return;
      raised = true;
      std::raise(signal);
    });
    user.start();
    EXPECT_EQ(runner.Run(), MainWindowEnd::Closed) << signal;
    user.stop();
    ASSERT_TRUE(raised) << signal;

    EXPECT_EQ(app.lp_MainDialog, nullptr) << signal;
    EXPECT_EQ(app.h_ConnectionThread, nullptr) << signal;
    EXPECT_FALSE(app.C_UserRecord.m_File.IsOpen()) << signal;
    EXPECT_NE(readText(folder / "Setting.ini").find("ServerPort=" + std::to_string(devsim.port())),
              std::string::npos)
        << signal;
    const auto files = recordings();
    ASSERT_EQ(files.size(), 1u) << signal;
    const LmrFile lmr = ReadLmr(files[0]);
    EXPECT_EQ(lmr.error, "") << signal;
    EXPECT_GE(lmr.frames.size(), kFramesBeforeTheSignal) << signal;
    EXPECT_EQ(lmr.header.dwFrames, lmr.frames.size()) << signal;
    EXPECT_EQ(lmr.index.size(), lmr.frames.size()) << signal;
    tavix::stream::streamHooks() = tavix::stream::StreamHooks{};
    TearDown();
    SetUp();
  }
}

// The handler does nothing but hand the first signal on; a second one, while the close
// it started still runs, ends the program at once.
TEST(CloseSignalsDeathTest, ASecondSignalEndsTheProgramAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        tavix::gui::CloseSignals closeSignals([] {});
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(128 + SIGTERM), "");
}

// Taken from the first line of main: a signal before there is anything to close is kept, and the
// close runs as soon as it exists; a second one meanwhile still ends the program at once.
TEST(CloseSignalsDeathTest, ASignalBeforeTheCloseExistsIsActedOnOnceItDoes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        tavix::gui::CatchCloseSignals();
        std::raise(SIGTERM);
        tavix::gui::CloseSignals closeSignals([] { std::_Exit(0); });
        std::_Exit(3);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        tavix::gui::CatchCloseSignals();
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        std::_Exit(0);
      },
      testing::ExitedWithCode(128 + SIGTERM), "");
}

}  // namespace
