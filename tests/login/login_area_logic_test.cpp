/*
 * Tests the login window's logic that needs no window: the shared "Connecting" wait text and its
 * counter, the buzzer requests sent to the device simulator, the player launch on the newest
 * recording, and the firmware upgrade gate. The player tests swap in a process runner that records
 * each start instead of running it, and TearDown removes that runner again. Each upgrade case
 * builds a fresh kernel object, so level, model and firmware never carry over from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "login/buzzer_requests.h"
#include "login/connecting_wait_text.h"
#include "login/player_launch.h"
#include "login/upgrade_gate.h"
#include "net/scoped_kernel_object.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "settings/temp_folder.h"
#include "support/devsim_fixture.h"

using tavix::login::BuzzerRequests;
using tavix::login::ConnectingWaitText;
using tavix::login::NextConnectingWaitText;
using tavix::login::StartPlayerOnNewestRecording;
using tavix::login::UpgradeRefusal;

namespace {

namespace fs = std::filesystem;
using tavix::testsupport::Devsim;

TEST(ConnectingWaitText, CountsOneToElevenPointsThenStartsAgain) {
  EXPECT_EQ(ConnectingWaitText(1), "Connecting.");
  EXPECT_EQ(ConnectingWaitText(11), "Connecting...........");
  // The count is shared; find where it stands, then follow it round.
  std::string text = NextConnectingWaitText();
  // The counter cycles through eleven texts, so at most twelve calls are enough to reach the
  // eleven-point text from wherever it stands.
  for (int guard = 0; guard < 12 && text != ConnectingWaitText(11); ++guard) text = NextConnectingWaitText();
  ASSERT_EQ(text, ConnectingWaitText(11));
  for (int n = 1; n <= 11; ++n) EXPECT_EQ(NextConnectingWaitText(), ConnectingWaitText(n));
  // After eleven points the count wraps back to one point.
  EXPECT_EQ(NextConnectingWaitText(), ConnectingWaitText(1));
}

TEST(BuzzerRequests, SendsTheRequestLinesInEachButtonsOrder) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  tavix::test::ScopedKernelObject app;
  LocalIpAddress.set("127.0.0.1");
  app.settings().m_strServerName.set(devsim.address());
  app.settings().m_wWebPort = devsim.port();
  g_szSessionID.set("sid42");

  BuzzerRequests buzzer;
  buzzer.OnLongBuzzer();
  EXPECT_EQ(buzzer.state(), BuzzerRequests::kLong);
  buzzer.OnLongBuzzer();
  buzzer.OnShortBuzzer();
  EXPECT_EQ(buzzer.state(), BuzzerRequests::kShort);
  // With the session id cleared, the last press's requests go out without the Cookie parameter, as
  // the final two expected targets show.
  g_szSessionID.set("");
  buzzer.OnShortBuzzer();

  std::vector<std::string> targets;
  for (const auto& r : devsim.requestsTo("/SetBuzzer.cgi")) targets.push_back(r.target);
  // Four presses make seven requests: the first press sends only its time, and each later press
  // sends a stop before its own time.
  const std::vector<std::string> want = {
      "/SetBuzzer.cgi?time=long&Cookie=sid42",  "/SetBuzzer.cgi?time=stop&Cookie=sid42",
      "/SetBuzzer.cgi?time=long&Cookie=sid42",  "/SetBuzzer.cgi?Cookie=sid42&time=stop",
      "/SetBuzzer.cgi?time=short&Cookie=sid42", "/SetBuzzer.cgi?time=stop",
      "/SetBuzzer.cgi?time=short",
  };
  EXPECT_EQ(targets, want);
}

class PlayerLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tavix::platform::setProcessRunner([this](const fs::path& program, const std::vector<std::string>& args) {
      started.push_back({program.string(), args});
      // Tests set startSucceeds to false to make the launch report failure.
      return startSucceeds;
    });
    fs::create_directories(records);
  }
  void TearDown() override { tavix::platform::setProcessRunner(nullptr); }

  void touch(const std::string& name, int secondsAgo) {
    std::ofstream(records / name) << "x";
    // Times are taken back from one fixed base, so the order does not depend on how quickly the
    // files are written: a file touched 10 seconds ago is newer than one touched 30 seconds ago.
    fs::last_write_time(records / name, base - std::chrono::seconds(secondsAgo));
  }

  struct Start {
    std::string program;
    std::vector<std::string> args;
  };
  tavix::test::TempFolder temp;
  fs::path records = temp.path() / "records";
  fs::file_time_type base = fs::file_time_type::clock::now();
  std::vector<Start> started;
  bool startSucceeds = true;
};

TEST_F(PlayerLaunchTest, StartsWithoutAnArgumentWhenThereIsNoRecording) {
  // A folder holding no recording, or no folder at all, yields an empty path, and the player then
  // starts with no argument.
  touch("notes.txt", 0);
  EXPECT_TRUE(FindNewestRecordFile(records).empty());
  EXPECT_TRUE(FindNewestRecordFile(temp.path() / "absent").empty());
  ASSERT_TRUE(StartPlayerOnNewestRecording(temp.path(), records));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, (temp.path() / "VideoPlayer").string());
  EXPECT_TRUE(started[0].args.empty());
}

TEST_F(PlayerLaunchTest, PassesTheNewestRecordingAsItsOneArgument) {
  touch("old.lmr", 30);
  touch("new.LMR", 10);
  touch("newest.txt", 0);
  touch("a b;$(x).lmr", 20);
  // The extension matches regardless of case, and newest.txt is skipped even though it is newer;
  // the file with spaces and shell characters, 20 seconds old, loses to the one 10 seconds old.
  EXPECT_EQ(FindNewestRecordFile(records), records / "new.LMR");
  ASSERT_TRUE(StartPlayerOnNewestRecording(temp.path(), records));
  ASSERT_EQ(started.size(), 1u);
  // The path is passed as one argument, unquoted.
  EXPECT_EQ(started[0].args, std::vector<std::string>{(records / "new.LMR").string()});
}

TEST_F(PlayerLaunchTest, BreaksTiesOnTimeByName) {
  touch("c.lmr", 5);
  touch("a.lmr", 5);
  touch("b.lmr", 5);
  // When all three files have the same time, the smallest name wins.
  EXPECT_EQ(FindNewestRecordFile(records), records / "a.lmr");
}

TEST_F(PlayerLaunchTest, ReportsAPlayerThatCannotStart) {
  startSucceeds = false;
  EXPECT_FALSE(StartPlayerOnNewestRecording(temp.path(), records));
}

TEST(UpgradeGate, LetsOnlyASupervisorUpgradeSupportedDevices) {
  struct Case {
    WORD level;
    const char* model;
    const char* firmware;
    bool allowed;
  };
  // The cases show that only level 30 passes, that K41R passes on firmware 1031 but not on 1030,
  // and that an unlisted model is refused.
  const Case cases[] = {
      {30, "K41R", "1031", true},  {30, "K41R", "1030", false}, {20, "K41R", "1046", false},
      {30, "K47R", "1000", true},  {30, "P20T", "0001", true},  {30, "H63N", "1000", true},
      {30, "X99Z", "1046", false}, {0, "H61N", "1000", false},
  };
  for (const auto& c : cases) {
    tavix::test::ScopedKernelObject app;
    app->w_UserLevel = c.level;
    app->str_ProductID.set(c.model);
    app->str_FWVersion.set(c.firmware);
    // An empty refusal text means the upgrade is allowed.
    EXPECT_EQ(UpgradeRefusal(*app).empty(), c.allowed) << c.level << ' ' << c.model << ' ' << c.firmware;
  }
}

}  // namespace
