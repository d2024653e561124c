// The built program as a process against the simulator, on a private X server the test starts: the
// login window's firmware upgrade left during its waits on the device. Esc on the upgrade's
// "Connect ..." window while the device holds its login leaves the program at the login window, and
// nothing of that login shows later; the window system's close of the login window while the device
// holds the upgrade's version fetch ends the program as a signal does, and the upgrade never opens;
// so does the window system's close of the upgrade window while the device holds its Cancel. The X
// server's end under the upgrade window takes that window's Cancel too, before the program ends with
// status 1.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sysdlg/program_process.h"

namespace {

namespace fs = std::filesystem;
using tavix::test::process::Child;
using tavix::test::process::Clock;
using tavix::test::process::EndedWell;
using tavix::test::process::kExitBoundMs;
using tavix::test::process::kLookEveryMs;
using tavix::test::process::LookUntil;
using tavix::test::process::MsSince;
using tavix::test::process::ProgramProcess;

// The simulator lets a held request go after this long: the login the user left would have failed
// then and shown its box. Esc comes well within it.
constexpr int kHoldMs = 12000;
// Esc is pressed again when the window is still up after this long.
constexpr int kEscAgainMs = 2000;
// How long after the held login's end its box would take to show, on a busy machine.
constexpr int kBoxShowsMs = 4000;

class ProgramCloseAtTheUpgrade : public ProgramProcess {};

TEST_F(ProgramCloseAtTheUpgrade, EscOnTheConnectWindowWithItsLoginHeldLeavesTheLoginWindowAndNothingLater) {
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046", "--stall-ms", std::to_string(kHoldMs)}));
  // The login window and the server's own.
  const std::set<std::string> atLogin = VisibleWindows();
  devsim_->setControl("/Login.cgi=stall:1");
  ASSERT_TRUE(ClickUpgrade());
  const auto held = Clock::now();
  // The connect window: the one that came beside the login window.
  const std::optional<std::string> connect = NewWindow(atLogin);
  ASSERT_TRUE(connect) << "no Connect window";
  // A key the window gets as it comes up may be lost: Esc is pressed again while the window stays.
  const auto gone = [&] { return !VisibleWindows().count(*connect); };
  ASSERT_TRUE(LookUntil([&] {
    if (gone()) return true;
    Focus(*connect);
    PressKeys({"Escape"});
    return LookUntil(gone, kEscAgainMs);
  })) << "Esc did not end the Connect window";
  ASSERT_LT(MsSince(held), kHoldMs) << "Esc came after the held login had ended by itself";

  // Until the left login would have ended and its box shown.
  std::set<std::string> shown;
  LookUntil(
      [&] {
        for (const std::string& window : VisibleWindows())
          if (!atLogin.count(window)) shown.insert(window);
        return program_->ended() || MsSince(held) > kHoldMs + kBoxShowsMs;
      },
      kHoldMs + kBoxShowsMs, kLookEveryMs);
  EXPECT_EQ(shown, std::set<std::string>{}) << "shown after Esc";
  ASSERT_FALSE(program_->ended()) << "the program ended";
  EXPECT_TRUE(VisibleWindows().count(login_)) << "the login window went";
  program_->signal(SIGTERM);
  EXPECT_TRUE(EndedWell(program_->end(kExitBoundMs)));
}

TEST_F(ProgramCloseAtTheUpgrade, TheLoginWindowsCloseDuringTheHeldVersionFetchEndsTheProgramAsASignalDoes) {
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046", "--stall-ms", "60000"}));
  devsim_->setControl("/GetVersion.cgi=stall:1");
  ASSERT_TRUE(ClickUpgrade());
  ASSERT_TRUE(RequestCame("/GetVersion.cgi", 0)) << "the version fetch did not come";
  // The close goes to the login window, the one window the program shows now.
  main_ = login_;
  RequestCloseAndCheckEnd();
}

TEST_F(ProgramCloseAtTheUpgrade, TheUpgradeWindowsCloseDuringItsHeldCancelEndsTheProgramAsASignalDoes) {
  const fs::path closer = fs::path(TAVIX_BIN_DIR) / "close_request";
  if (::access(closer.c_str(), X_OK) != 0) GTEST_SKIP() << "close_request was not built (no X client library)";
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046", "--stall-ms", "60000"}));
  ASSERT_TRUE(ClickUpgrade());
  const std::optional<std::string> upgrade = FindWindow("^Upgrade Firware$");
  ASSERT_TRUE(upgrade) << "no upgrade window";
  // The first close is the window's Cancel: it sends the upgrade's cancel, which the device holds.
  devsim_->setControl("/UpgradeFW.cgi=stall:1");
  Child cancel({closer.string(), *upgrade}, env_, false);
  ASSERT_TRUE(cancel.started() && EndedWell(cancel.end(kExitBoundMs))) << "the first close could not be sent";
  ASSERT_TRUE(RequestCame("/UpgradeFW.cgi", 0)) << "the upgrade's cancel did not come";
  // The second ends the program; the cancel has gone already, so nothing more reaches the device.
  main_ = *upgrade;
  RequestCloseAndCheckEnd();
}

TEST_F(ProgramCloseAtTheUpgrade, TheXServersEndSendsTheUpgradeWindowsCancelAndEndsWithStatusOne) {
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046"}));
  ASSERT_TRUE(ClickUpgrade());
  ASSERT_TRUE(FindWindow("^Upgrade Firware$")) << "no upgrade window";
  const std::size_t before = devsim_->requestsTo("/UpgradeFW.cgi").size();
  x_.reset();
  const std::optional<int> status = program_->end(kExitBoundMs);
  ASSERT_TRUE(status) << "still running " << kExitBoundMs << " ms after its X server ended";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
  const auto cancels = devsim_->requestsTo("/UpgradeFW.cgi");
  ASSERT_EQ(cancels.size(), before + 1);
  EXPECT_EQ(cancels.back().param("Upgrade"), "Cancel");
  EXPECT_EQ(LeftBehind(), std::vector<std::string>{});
}

}  // namespace
