/*
 * Checks how a panel key or a power command becomes an RS485Cmd.cgi request. The target is built
 * from the product, the multi-channel flag, the current peripheral and the session; the body is
 * built from a parsed key template. BuildRS485Target is tested on its own with a table of cases.
 * The PanelKeyTest fixture installs a hand-made command record as the Pelco device type's record,
 * logs in to a device simulator and reads back what the simulator received. The peripheral list in
 * C_ControlD decides which entry is current, so each test builds that list through choose before
 * sending.
 */
#include "app/peripheral_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "net/cgi_command_table.h"
#include "net/scoped_kernel_object.h"
#include "platform/message_box.h"
#include "ptz/ctrl_file.h"
#include "ptz/device_type_table.h"
#include "res/string_table.h"
#include "support/devsim_fixture.h"

using tavix::testsupport::Devsim;

namespace {

// One list entry: the device type, which selects its command record, and the kind that MakeCurrent
// selects by.
struct Peripheral {
  BYTE type;
  WORD kind;
};

// A list of peripherals with bus numbers 1, 2, ... and the n-th of `kind` current.
void choose(CPtzSlaveList& list, std::initializer_list<Peripheral> peripherals, WORD kind, BYTE n) {
  // Reset first, so entries from an earlier call or case do not shift the bus numbers.
  list.Reset();
  BYTE bus = 1;
  for (const auto& p : peripherals) list.Add(0, bus++, p.type, p.kind);
  // MakeCurrent returns 0 on success. n counts from 0 among the entries of that kind, so
  // {{10,2},{11,2},{18,2}} with n 2 makes bus 3 current.
  ASSERT_EQ(list.MakeCurrent(kind, n), 0);
}

}  // namespace

TEST(RS485Target, AddressesTheCurrentPeripheral) {
  struct Case {
    const char* name;
    const char* model;
    BYTE multiChannel;
    std::initializer_list<Peripheral> list;
    WORD kind;
    BYTE n;
    DWORD keyFlags;
    const char* session;
    std::string target;
  };
  // Every target names Control=K41R whatever the model. The cookie is left out when the session is
  // empty, and PANELFLAG_NO_PELCO_PROTOCOL leaves out the PELOCO and PROTOCOL fields.
  const Case cases[] = {
      {"multi-channel recorder itself", "K41R", 1, {{10, 2}, {18, 2}}, 2, 0, 0, "S", "/RS485Cmd.cgi?Control=K41R&MASTER=1&Cookie=S"},
      {"multi-channel recorder, Pelco channel", "K41R", 1, {{10, 2}, {11, 2}, {18, 2}}, 2, 2, 0, "S",
       "/RS485Cmd.cgi?Control=K41R&CH=1&MASTER=0&PELOCO=1&PROTOCOL=PELCO&Cookie=S"},
      {"multi-channel recorder, AUTO key", "K43R", 1, {{10, 2}, {18, 2}}, 2, 1, PANELFLAG_NO_PELCO_PROTOCOL, "S",
       "/RS485Cmd.cgi?Control=K41R&CH=0&MASTER=0&Cookie=S"},
      {"second kind-4 Pelco", "K47R", 0, {{8, 2}, {11, 4}, {18, 4}}, 4, 1, 0, "S",
       "/RS485Cmd.cgi?Control=K41R&CH=1&MASTER=0&PELOCO=1&PROTOCOL=PELCO&Cookie=S"},
      {"kind-4 AUTO key", "K45R", 0, {{18, 4}}, 4, 0, PANELFLAG_NO_PELCO_PROTOCOL, "S",
       "/RS485Cmd.cgi?Control=K41R&CH=0&MASTER=0&Cookie=S"},
      {"kind-2 on a K47R, Pelco-D", "K47R", 0, {{8, 2}, {25, 2}}, 2, 1, 0, "S",
       "/RS485Cmd.cgi?Control=K41R&CH=1&PELOCO=1&PROTOCOL=PELCO&MASTER=1&Cookie=S"},
      {"kind-2 on an H61N", "H61N", 0, {{8, 2}}, 2, 0, 0, "S", "/RS485Cmd.cgi?Control=K41R&CH=0&MASTER=1&Cookie=S"},
      {"kind-2 on a one-channel recorder", "K45R", 0, {{25, 2}}, 2, 0, 0, "", "/RS485Cmd.cgi?Control=K41R&MASTER=1"},
  };
  for (const auto& c : cases) {
    // A fresh object for each case, so the list and flags never carry over.
    auto app = std::make_unique<KernelObject>();
    app->str_ProductID.set(c.model);
    app->b_MultiChannel = c.multiChannel;
    choose(app->C_ControlD, c.list, c.kind, c.n);
    g_szSessionID.set(c.session);
    EXPECT_EQ(BuildRS485Target(*app, c.keyFlags), c.target) << c.name;
  }
  // The session identifier is global, so it is emptied for the tests that follow.
  g_szSessionID.set("");
}

class PanelKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
    tavix::platform::setMessageBoxSink([this](std::string_view text) { messages.emplace_back(text); });
    // Only key 0 and the AUTO key get templates; every other key stays unparsed.
    ParseCtrlCommand(record.keys[0], "0X06 0XFF 0X%D 0X00 0X07 0X00 0X%6");
    ParseCtrlCommand(record.keys[kPanelKeyAuto], "0X03 0X%1 0X%B 0X%0");
    record.parameters[0] = 0x11;
    // Each key points back at the record that owns it.
    for (auto& key : record.keys) key.owner = &record;
    // Installs the record in the global table for the Pelco type. TearDown removes it before the
    // record, a fixture member, is destroyed.
    DeviceTypeTable[DEVTYPE_PTZ_PELCO].lp_CommandRecord = &record;
  }
  void TearDown() override {
    DeviceTypeTable[DEVTYPE_PTZ_PELCO].lp_CommandRecord = nullptr;
    tavix::platform::setMessageBoxSink(nullptr);
    g_szSessionID.set("");
  }

  bool logIn(const Devsim& devsim) {
    app.settings().m_strServerName.set(devsim.address());
    app.settings().m_wWebPort = devsim.port();
    // The login reply fills in the session identifier that the expected targets use as their
    // cookie.
    return TakeLoginReply(
        SendLoginRequest(kCgiLogin, BuildLoginQuery(Devsim::kUser, Devsim::kPassword), 15), *app);
  }

  static std::string text(unsigned id) { return std::string(tavix::res::LoadStringText(id)); }

  CtrlFileDeviceRecord record;
  std::vector<std::string> messages;
  tavix::test::ScopedKernelObject app;
};

TEST_F(PanelKeyTest, SendsTheKeysBodyToThePeripheral) {
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  app->b_TurboRepeatStep = 5;
  app->b_UserLevelIndex = 0;
  choose(app->C_ControlD, {{8, 2}, {18, 2}}, 2, 1);
  // A kind-4 entry added after the choice. The expected target still has CH=1, so this entry
  // leaves the current kind-2 peripheral in place.
  app->C_ControlD.Add(0, 9, 18, 4);

  SendPanelKey(0, 0);
  SendPanelKey(1, 0);
  SendPanelKey(0, kPanelKeyAuto);
  EXPECT_TRUE(messages.empty());

  const auto sent = devsim.requestsTo("/RS485Cmd.cgi");
  ASSERT_EQ(sent.size(), 3u);
  const std::string cookie = "&Cookie=" + g_szSessionID.get();
  EXPECT_EQ(sent[0].target, "/RS485Cmd.cgi?Control=K41R&CH=1&PELOCO=1&PROTOCOL=PELCO&MASTER=1" + cookie);
  // Each body is two bytes longer than its template has tokens: seven tokens here, nine bytes.
  EXPECT_EQ(sent[0].body, std::string("\x06\xFF\x02\x00\x07\x00\x09\x01\x32", 9));
  // Differs from the first body only in its eighth byte, so the first argument of SendPanelKey
  // changes only that byte.
  EXPECT_EQ(sent[1].body, std::string("\x06\xFF\x02\x00\x07\x00\x09\x05\x32", 9));
  // The AUTO key goes without the Pelco protocol; %1 is the supervisor's rank.
  EXPECT_EQ(sent[2].target, "/RS485Cmd.cgi?Control=K41R&CH=1&MASTER=1" + cookie);
  EXPECT_EQ(sent[2].body, std::string("\x03\x3C\x02\x11\x01\x32", 6));
  for (const auto& r : sent) EXPECT_EQ(r.status, 200);
}

TEST_F(PanelKeyTest, ShowsWhyAKeyCannotBeSent) {
  // The simulator answers every RS485Cmd.cgi request with status 500.
  Devsim devsim({"--fault", "/RS485Cmd.cgi=status-500"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  choose(app->C_ControlD, {{18, 4}, {7, 4}, {200, 4}}, 4, 0);

  SendPanelKey(0, 1);  // an empty slot
  SendPanelKey(0, 0);  // the device refuses
  app->C_ControlD.MakeCurrent(4, 1);
  SendPanelKey(0, 0);  // a type without a record
  app->C_ControlD.MakeCurrent(4, 2);
  SendPanelKey(0, 0);  // a type beyond the table
  EXPECT_EQ(messages, (std::vector<std::string>{text(4084), text(4065), text(4093), text(4093)}));
  // Only the refused send reaches the device; the other three stop before making any request.
  EXPECT_EQ(devsim.requestsTo("/RS485Cmd.cgi").size(), 1u);
}

TEST_F(PanelKeyTest, ThePowerCommandGoesOutOnce) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  // Multi-channel with the first kind-2 entry current gives the MASTER=1 target with no CH field,
  // as in the first BuildRS485Target case.
  app->b_MultiChannel = 1;
  choose(app->C_ControlD, {{10, 2}}, 2, 0);
  ParseCtrlCommand(record.power, "0X05 0XFF 0XC0 0X%D 0X57 0X7F");
  // Returns 1 once the device has taken the request.
  EXPECT_EQ(SendRS485Command(record.power, 1, 0), 1);
  const auto sent = devsim.requestsTo("/RS485Cmd.cgi");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].target, "/RS485Cmd.cgi?Control=K41R&MASTER=1&Cookie=" + g_szSessionID.get());
  // Six template tokens give an eight-byte body.
  EXPECT_EQ(sent[0].body, std::string("\x05\xFF\xC0\x01\x57\x7F\x01\x32", 8));
}
