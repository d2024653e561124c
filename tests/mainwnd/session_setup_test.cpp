/*
 * Tests the session set-up that runs after a login. The first tests call the pure rules directly:
 * the per-model channel clamp, the user-level row, the INF model-name trim, the device title and
 * the starting peripheral. The fixture tests log in to a Devsim simulator, call RunSessionSetup
 * with a per-test copy of the panel type table, and then check both the application state it fills
 * and the CGI requests the simulator recorded.
 */
#include "mainwnd/session_setup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mainwnd/window_session_fixture.h"

using tavix::mainwnd::ClampSelectedChannel;
using tavix::mainwnd::DeviceTitleOf;
using tavix::mainwnd::InitialPeripheral;
using tavix::mainwnd::PanelTypeTable;
using tavix::mainwnd::RunSessionSetup;
using tavix::mainwnd::SessionSetupResult;
using tavix::mainwnd::SetupFailure;
using tavix::mainwnd::TrimRmx614ModelName;
using tavix::mainwnd::UserLevelIndexOf;
using tavix::testsupport::Devsim;

TEST(SessionSetupRules, ClampsTheSelectedChannel) {
  struct Case {
    const char* model;
    BYTE saved;
    BYTE want;
  };
  // In these cases K41R keeps 16 and drops 17 to 0, K43R keeps 8 and drops 12 to 0, K45R drops 5
  // to 0, K47R keeps 2 and moves 0 and 5 to 1, and H61N, H65N and P20T end on 2 whatever was
  // saved.
  constexpr Case kCases[] = {{"K41R", 16, 16}, {"K41R", 17, 0}, {"K43R", 12, 0}, {"K43R", 8, 8}, {"K45R", 5, 0},
                             {"K47R", 0, 1},   {"K47R", 5, 1},  {"K47R", 2, 2},  {"H61N", 0, 2}, {"H65N", 9, 2},
                             {"P20T", 1, 2}};
  for (const auto& c : kCases) EXPECT_EQ(ClampSelectedChannel(c.model, c.saved), c.want) << c.model << " " << int(c.saved);
}

// Levels 30, 20, 0 and 10 map to rows 0 to 3, and 99 also lands on row 3.
TEST(SessionSetupRules, UserLevelRows) {
  EXPECT_EQ(UserLevelIndexOf(30), 0);
  EXPECT_EQ(UserLevelIndexOf(20), 1);
  EXPECT_EQ(UserLevelIndexOf(0), 2);
  EXPECT_EQ(UserLevelIndexOf(10), 3);
  EXPECT_EQ(UserLevelIndexOf(99), 3);
}

// The model name sits in bytes 24..31 of the 44-byte section; "RMX-6149" is cut to "RMX-614" plus
// a NUL and the call reports a change, while "RMX-616" (its byte 31 still NUL from the first call)
// is left alone and reports none.
TEST(SessionSetupRules, SectionFields) {
  BYTE inf[44] = {};
  std::memcpy(inf + 24, "RMX-6149", 8);
  EXPECT_TRUE(TrimRmx614ModelName(std::span<BYTE, 44>(inf)));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(inf + 24), 8), std::string("RMX-614\0", 8));
  std::memcpy(inf + 24, "RMX-616", 7);
  EXPECT_FALSE(TrimRmx614ModelName(std::span<BYTE, 44>(inf)));

  // The title is read from bytes 20..35; sixteen letters with no NUL come back whole, and a NUL at
  // byte 25 cuts the title to five letters.
  BYTE system[36] = {};
  std::memset(system + 20, 'T', 16);
  EXPECT_EQ(DeviceTitleOf(std::span<const BYTE, 36>(system)), std::string(16, 'T'));
  system[25] = 0;
  EXPECT_EQ(DeviceTitleOf(std::span<const BYTE, 36>(system)), "TTTTT");
}

// For K41R the third argument is taken only when the second is 1; P20T with a third argument of 1
// has no starting peripheral; for K47R a third argument of 2 gives 1 and 1 gives 0.
TEST(SessionSetupRules, StartingPeripheral) {
  EXPECT_EQ(InitialPeripheral("K41R", 1, 5), BYTE{5});
  EXPECT_EQ(InitialPeripheral("K41R", 0, 5), BYTE{0});
  EXPECT_EQ(InitialPeripheral("H63N", 0, 2), BYTE{0});
  EXPECT_EQ(InitialPeripheral("P20T", 0, 2), BYTE{0});
  EXPECT_EQ(InitialPeripheral("P20T", 0, 1), std::nullopt);
  EXPECT_EQ(InitialPeripheral("K47R", 0, 1), BYTE{0});
  EXPECT_EQ(InitialPeripheral("K47R", 0, 2), BYTE{1});
}

class SessionSetupTest : public ::testing::Test, protected tavix::test::WindowSessionFixture {
 protected:
  // Each run first checks that the simulator started and the login worked, so a set-up failure is
  // not confused with a login failure.
  SessionSetupResult run(Devsim& devsim, const char* user = "admin", const char* password = "admin") {
    EXPECT_TRUE(devsim.started());
    EXPECT_TRUE(logIn(devsim, user, password));
    return RunSessionSetup(*app, table);
  }
  // A copy, so the set-up edits only this table and never the shipped DeviceTypeTable.
  PanelTypeTable table = DeviceTypeTable;
};

// Firmware 1045 sends no NEWHR parameter and leaves m_fNewHeader at 0, while 1046 sends it and
// sets the flag to 1; both send the saved channel 3 as CH.
TEST_F(SessionSetupTest, AsksForTheNewFrameHeaderFromFirmware1046) {
  for (const char* firmware : {"1045", "1046"}) {
    Devsim devsim({"--firmware", firmware});
    app.settings().m_bSelectedChannel = 3;
    EXPECT_EQ(run(devsim).failure, SetupFailure::None);
    const auto info = devsim.requestsTo("/Getdeviceinfo.cgi");
    ASSERT_EQ(info.size(), 1u);
    const bool wanted = std::string(firmware) == "1046";
    EXPECT_EQ(info[0].param("NEWHR").has_value(), wanted) << firmware;
    EXPECT_EQ(info[0].param("CH"), "3");
    EXPECT_EQ(app->C_RtpHeader.m_fNewHeader, wanted ? 1 : 0);
  }
}

// The two slaves read back as peripheral types 18 and 8, the capability 0x3 is stored as 3, and
// the admin account lands on user-level row 0.
TEST_F(SessionSetupTest, ReadsCapabilityTitleAndPeripherals) {
  Devsim devsim({"--model", "K43R", "--capability", "0x3", "--multich", "0", "--slaves", "3:1:1,4:8:0"});
  const auto result = run(devsim);
  EXPECT_EQ(result.failure, SetupFailure::None);
  EXPECT_EQ(app->dw_Capability, 3u);
  EXPECT_EQ(app->str_DeviceTitle.get(), "DEVSIM");
  EXPECT_EQ(app->C_ControlD.TypeOfKind4At(0), 18);
  EXPECT_EQ(app->C_ControlD.TypeOfKind4At(1), 8);
  EXPECT_EQ(app->b_UserLevelIndex, 0);
}

// The guest (level 0, row 2) writes nothing; the admin set-up on the same simulator writes the
// 44-byte INF section once, with the model trimmed.
TEST_F(SessionSetupTest, FixesTheRmx614NameForTheSupervisorOnly) {
  Devsim devsim({"--inf-model", "RMX-614X", "--account", "guest:guest:0"});
  run(devsim, "guest", "guest");
  EXPECT_EQ(app->b_UserLevelIndex, 2);
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());

  run(devsim);
  const auto writes = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].param("Option"), "INF");
  ASSERT_EQ(writes[0].body.size(), 44u);
  EXPECT_EQ(writes[0].body.substr(24, 8), std::string("RMX-614\0", 8));
}

TEST_F(SessionSetupTest, SetsTheK47RAlarmDefaultFrom1010) {
  {
    Devsim devsim({"--model", "K47R", "--firmware", "1009", "--inf-model", "X"});
    run(devsim);
    EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
  }
  // From firmware 1010 one ALARM write of 24 bytes is sent, and byte 9 carries 12; firmware 1009
  // writes nothing.
  Devsim devsim({"--model", "K47R", "--firmware", "1010"});
  run(devsim);
  const auto writes = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].param("Option"), "ALARM");
  ASSERT_EQ(writes[0].body.size(), 24u);
  EXPECT_EQ(writes[0].body[9], 12);
  // A second set-up finds the default stored and writes nothing.
  run(devsim);
  EXPECT_EQ(devsim.requestsTo("/SetSysCfg.cgi").size(), 1u);
}

TEST_F(SessionSetupTest, HidesTheSearchKeyBelowFirmware1078InItsOwnTable) {
  const PanelTypeTable shipped = DeviceTypeTable;
  for (const char* firmware : {"1077", "1078"}) {
    // The table is reset from the shipped one for each firmware, so the 1078 pass does not inherit
    // the 1077 edits.
    table = DeviceTypeTable;
    Devsim devsim({"--firmware", firmware});
    run(devsim);
    const bool hidden = std::string(firmware) == "1077";
    for (BYTE type : {14, 19, 20, 21, 22, 23}) {
      // At 1077 button 25 is cleared for all six types; at 1078 it keeps whatever flag the shipped
      // table gives it.
      EXPECT_EQ(table[type].buttons[25].w_Flags == 0, hidden || DeviceTypeTable[type].buttons[25].w_Flags == 0)
          << firmware << " type " << int(type);
    }
    // The multi-channel K41R loses the PTZ-control key of the PTZ types.
    for (BYTE type : {11, 17, 18, 25}) EXPECT_EQ(table[type].buttons[60].w_Flags, 0);
  }
  // The shipped table stays as it was before the set-ups, for the next login.
  EXPECT_EQ(std::memcmp(&shipped, &DeviceTypeTable, sizeof shipped), 0);
}

// The saved channel is rewritten to the clamped value, and the Getdeviceinfo request already
// carries that value as CH, so the clamp happens before the request.
TEST_F(SessionSetupTest, ClampsChannelsByModel) {
  struct Case {
    const char* model;
    BYTE saved;
    BYTE want;
  };
  const Case cases[] = {{"K47R", 5, 1}, {"K43R", 12, 0}, {"H61N", 1, 2}};
  for (const auto& c : cases) {
    Devsim devsim({"--model", c.model});
    app.settings().m_bSelectedChannel = c.saved;
    run(devsim);
    EXPECT_EQ(app.settings().m_bSelectedChannel, c.want) << c.model;
    const auto info = devsim.requestsTo("/Getdeviceinfo.cgi");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].param("CH"), std::to_string(c.want)) << c.model;
  }
}

// A status 500 from the device-info request ends the set-up with the DeviceInfo failure.
TEST_F(SessionSetupTest, ReportsAFailedDeviceInformationRequest) {
  Devsim devsim({"--fault", "/Getdeviceinfo.cgi=status-500"});
  EXPECT_EQ(run(devsim).failure, SetupFailure::DeviceInfo);
}
