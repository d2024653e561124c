/*
 * Checks how login and device-information replies are taken into the KernelObject, the session
 * global and the peripheral list; each reply is a string of Name=value items ended by semicolons.
 * TakeLoginReply and TakeDeviceInfoIdentity copy named items into fields. AddReplyPeripherals
 * turns master, slave, linked-device and RETR items into CPtzSlaveList entries under a RetrGate,
 * and TakeDeviceInfoReply combines both steps. RetrGateOf derives that gate from the model,
 * firmware version and capability already stored.
 */
#include "app/session_replies.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "ptz/ptz_slave_list.h"
#include "ptz/reply_peripherals.h"

using tavix::app::RetrGateOf;
using tavix::app::TakeDeviceInfoIdentity;
using tavix::app::TakeDeviceInfoReply;
using tavix::app::TakeLoginReply;
using tavix::net::LoginReplySessionId;
using tavix::net::RetrGate;
using tavix::ptz::AddReplyPeripherals;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;
using tavix::ptz::SlaveEntry;

namespace {

struct Entry {
  int bus, type;
  WORD kind;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> entries(const CPtzSlaveList& list) {
  std::vector<Entry> out;
  for (int i = 0; i < list.Count(); ++i) {
    const SlaveEntry& e = list.Entry(i);
    // Only the two kind bits are kept from the flags, so other flag bits cannot make a comparison
    // fail.
    out.push_back({e.busNumber, e.deviceType, static_cast<WORD>(e.flags & (SLAVE_KIND2 | SLAVE_KIND4))});
  }
  return out;
}

class LoginRepliesTest : public ::testing::Test {
 protected:
  // g_szSessionID is process-wide, so each test starts with it empty.
  void SetUp() override { g_szSessionID.set(""); }
  std::unique_ptr<KernelObject> app = std::make_unique<KernelObject>();
};

}  // namespace

TEST_F(LoginRepliesTest, TakesTheLoginItemsAndLeavesAbsentOnesAlone) {
  app->str_ProductID.set("K41R");
  app->str_HostName.set("old");
  // Items absent from the reply leave their fields as they were.
  EXPECT_TRUE(TakeLoginReply("Session-ID=S3ss10n;Firmware-Version=1046;", *app));
  EXPECT_EQ(g_szSessionID.get(), "S3ss10n");
  EXPECT_EQ(app->str_FWVersion.get(), "1046");
  EXPECT_EQ(app->str_ProductID.get(), "K41R");
  EXPECT_EQ(app->str_HostName.get(), "old");

  EXPECT_TRUE(TakeLoginReply("Product-ID=K47R;MAC-Address=0011223344556677;Host-Name=dvr;Session-ID=x;", *app));
  EXPECT_EQ(app->str_ProductID.get(), "K47R");
  // The reply gives 16 characters; only the first 12 stored are checked.
  EXPECT_EQ(std::string(app->ch_MacAddress, 12), "001122334455");
  EXPECT_EQ(app->str_HostName.get(), "dvr");
}

TEST_F(LoginRepliesTest, TakesOnlyAUsableSessionIdentifier) {
  struct Case {
    std::string reply;
    std::string stored;
  };
  const std::string id63(63, 'k');
  // An identifier is stored only if it is non-empty and contains no '&' or space. It is cut to 63
  // characters, so 63 k's followed by XYZ keep just the k's. The first of two duplicates wins, and
  // the key is matched case-sensitively.
  const Case cases[] = {
      {"Firmware-Version=1046;", ""},
      {"Session-ID=;", ""},
      {"Session-ID=" + id63 + "XYZ;", id63},
      {"Session-ID=first;Session-ID=second;", "first"},
      {"session-id=lower;", ""},
      {"Session-ID=a&Cookie=b;", ""},
      {"Session-ID=two words;", ""},
      // The last item runs to the end of the reply.
      {"Session-ID=unterminated", "unterminated"},
  };
  for (const auto& c : cases) {
    g_szSessionID.set("");
    // The return value is true exactly when an identifier was stored, and LoginReplySessionId
    // yields the same string.
    EXPECT_EQ(TakeLoginReply(c.reply, *app), !c.stored.empty()) << c.reply;
    EXPECT_EQ(g_szSessionID.get(), c.stored) << c.reply;
    EXPECT_EQ(LoginReplySessionId(c.reply), c.stored) << c.reply;
  }
}

TEST_F(LoginRepliesTest, TakesTheDeviceIdentityItems) {
  TakeDeviceInfoIdentity(
      "LIFETIME=-1;VIDEOMODE=1;USERLEVEL=20;Boot-Version=B1;2041-Version=V2;FPGA-Version=F3;LINKDEVICE=14;", *app);
  EXPECT_EQ(app->dw_LifeTime, -1);
  EXPECT_EQ(app->b_VideoMode, 1);
  EXPECT_EQ(app->w_UserLevel.load(), 20);
  EXPECT_EQ(app->str_BootVersion.get(), "B1");
  EXPECT_EQ(app->str_2041Version.get(), "V2");
  EXPECT_EQ(app->str_FPGAVersion.get(), "F3");
  // The identity reply adds no peripherals, even with LINKDEVICE present.
  EXPECT_EQ(app->C_ControlD.Count(), 0);
}

TEST_F(LoginRepliesTest, TurnsThePeripheralItemsIntoListEntries) {
  struct Case {
    const char* name;
    std::string reply;
    bool multiChannel;
    std::vector<Entry> want;
  };
  // Master type 1 becomes 11. Slave type 1 becomes 18 with SPROTOCOL=1, or 11 with 0. Under the
  // default gate, RETR (both 0 and 1 appear) replaces the linked device or masters with one bus-0
  // recorder entry: 14 becomes 19, 20 becomes 22, 21 becomes 23, and any other type leaves none.
  const Case cases[] = {
      {"linked device", "LINKDEVICE=8;", false, {{0, 8, SLAVE_KIND2}}},
      {"masters ignored with a linked device", "LINKDEVICE=8;MASTERNUM=2;MID=1;MTYPE=3;", false, {{0, 8, SLAVE_KIND2}}},
      {"masters, type 1 is the PTZ slave",
       "MASTERNUM=2;MID=4;MTYPE=1;MID=5;MTYPE=7;",
       false,
       {{4, 11, SLAVE_KIND2}, {5, 7, SLAVE_KIND2}}},
      {"a missing master item keeps the previous value",
       "MASTERNUM=2;MID=4;MTYPE=6;MID=9;",
       false,
       {{4, 6, SLAVE_KIND2}, {9, 6, SLAVE_KIND2}}},
      {"slaves: STYPE and SPROTOCOL",
       "SLAVENUM=3;SID=1;STYPE=1;SPROTOCOL=1;SID=2;STYPE=1;SPROTOCOL=0;SID=3;STYPE=25;SPROTOCOL=1;",
       false,
       {{1, 18, SLAVE_KIND4}, {2, 11, SLAVE_KIND4}, {3, 25, SLAVE_KIND4}}},
      {"slaves of a multi-channel device are kind 2", "SLAVENUM=1;SID=7;STYPE=11;SPROTOCOL=1;", true, {{7, 18, SLAVE_KIND2}}},
      {"no slaves for a count of 0", "SLAVENUM=0;SID=1;STYPE=1;", false, {}},
      {"negative count", "SLAVENUM=-5;SID=1;STYPE=1;", false, {}},
      {"R.E.T.R. replaces the list with the recorder", "LINKDEVICE=14;RETR=1;SLAVENUM=1;SID=2;STYPE=3;", false,
       {{0, 19, SLAVE_KIND2}, {2, 3, SLAVE_KIND4}}},
      {"R.E.T.R. after masters of type 20", "MASTERNUM=1;MID=3;MTYPE=20;RETR=0;", false, {{0, 22, SLAVE_KIND2}}},
      {"R.E.T.R. of type 21", "LINKDEVICE=21;RETR=0;", false, {{0, 23, SLAVE_KIND2}}},
      {"R.E.T.R. of another type leaves the list empty", "LINKDEVICE=8;RETR=1;", false, {}},
  };
  for (const auto& c : cases) {
    CPtzSlaveList list;
    // Each case uses a fresh list, so no entries carry over.
    AddReplyPeripherals(c.reply, RetrGate{}, c.multiChannel, list);
    EXPECT_EQ(entries(list), c.want) << c.name;
  }
}

TEST_F(LoginRepliesTest, HonoursRetrOnlyWhereTheGateAllows) {
  CPtzSlaveList list;
  // needsCapability without capable leaves RETR unapplied, so the linked device stays type 14 and
  // the panel mode stays 0.
  AddReplyPeripherals("LINKDEVICE=14;RETR=1;", RetrGate{true, false}, false, list);
  EXPECT_EQ(entries(list), (std::vector<Entry>{{0, 14, SLAVE_KIND2}}));
  EXPECT_EQ(list.GetPanelMode(), 0);

  CPtzSlaveList allowed;
  AddReplyPeripherals("LINKDEVICE=14;RETR=1;", RetrGate{true, true}, false, allowed);
  EXPECT_EQ(entries(allowed), (std::vector<Entry>{{0, 19, SLAVE_KIND2}}));
  EXPECT_EQ(allowed.GetPanelMode(), 1);
}

TEST_F(LoginRepliesTest, HostileCountsStopAtTheListsThirtyRows) {
  std::string reply = "MASTERNUM=2147483647;";
  for (int i = 0; i < 40; ++i) reply += "MID=" + std::to_string(i) + ";MTYPE=2;";
  reply += "SLAVENUM=99999999999;";
  CPtzSlaveList list;
  AddReplyPeripherals(reply, RetrGate{}, false, list);
  // The counts claim far more than the 40 masters given. The list stops at kMaxEntries and keeps
  // the first masters in order, so entry 29 is bus 29, and the slaves get no room.
  EXPECT_EQ(list.Count(), CPtzSlaveList::kMaxEntries);
  EXPECT_EQ(list.Entry(29).busNumber, 29);
}

TEST_F(LoginRepliesTest, TheSessionReplySetsTheMultiChannelFlagBeforeTheSlaves) {
  app->b_MultiChannel = 1;
  // With no MULTICH item the flag is reset to 0 before the slaves are added, so the slave is kind
  // 4, not kind 2.
  TakeDeviceInfoReply("LIFETIME=60;SLAVENUM=1;SID=4;STYPE=2;", RetrGate{}, *app);
  EXPECT_EQ(app->b_MultiChannel, 0);
  EXPECT_EQ(app->dw_LifeTime, 60);
  EXPECT_EQ(entries(app->C_ControlD), (std::vector<Entry>{{4, 2, SLAVE_KIND4}}));

  auto fresh = std::make_unique<KernelObject>();
  TakeDeviceInfoReply("MULTICH=1;SLAVENUM=1;SID=4;STYPE=2;", RetrGate{}, *fresh);
  EXPECT_EQ(fresh->b_MultiChannel, 1);
  EXPECT_EQ(entries(fresh->C_ControlD), (std::vector<Entry>{{4, 2, SLAVE_KIND2}}));
}

TEST(RetrGate, AppliesToRecordersWithNewerFirmwareOnly) {
  struct Case {
    const char* model;
    const char* firmware;
    DWORD capability;
    bool needs, capable;
  };
  // At these versions, K41R and K43R need the capability while K45R and K47R do not. A capability
  // of 1 makes K43R capable, while 0 or 2 leaves K41R not capable.
  constexpr Case kCases[] = {{"K41R", "1035", 0, true, false}, {"K43R", "1046", 1, true, true},
                             {"K45R", "1034", 0, false, false}, {"K47R", "1046", 0, false, false},
                             {"K41R", "1035", 2, true, false}};
  for (const auto& c : kCases) {
    auto app = std::make_unique<KernelObject>();
    app->str_ProductID.set(c.model);
    app->str_FWVersion.set(c.firmware);
    app->dw_Capability = c.capability;
    const RetrGate gate = RetrGateOf(*app);
    EXPECT_EQ(gate.needsCapability, c.needs) << c.model << " " << c.firmware;
    EXPECT_EQ(gate.capable, c.capable) << c.model << " " << c.firmware;
  }
}
