// The client's requests against the device simulator, end to end on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kernel_object.h"
#include "app/login_worker.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/session_requests.h"
#include "app/system_config_requests.h"
#include "app/tessel_send_command.h"
#include "net/cgi_command_table.h"
#include "net/scoped_kernel_object.h"
#include "platform/clock.h"
#include "support/compress_when_held.h"
#include "support/devsim_fixture.h"

using tavix::app::BuildDeviceInfoQuery;
using tavix::app::RetrGateOf;
using tavix::app::SendLoginRequest;
using tavix::app::SysCfgLayoutOf;
using tavix::app::TakeDeviceInfoReply;
using tavix::app::TakeLoginReply;
using tavix::net::BuildLoginQuery;
using tavix::net::kCgiGetdeviceinfo;
using tavix::net::kCgiGetSysCfg;
using tavix::net::kCgiLogin;
using tavix::net::kCgiReboot;
using tavix::net::SYSCFG_ALL;
using tavix::net::SYSCFG_DNS;
using tavix::net::SYSCFG_INF;
using tavix::testsupport::CompressWhenHeld;
using tavix::testsupport::Devsim;

namespace {

// Fixture whose SetUp clears the shared session globals before each test and whose logIn points
// the settings at a simulator, so tests start from no session and no pending change.
class DeviceSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
    // No pending server or web-port change is carried over from an earlier test.
    g_fPendingServer = 0;
    g_fPendingWebPort = 0;
  }
  // Restores the real time scale in case a test left the clock compressed.
  void TearDown() override { tavix::platform::setTimeScale(1.0); }

  // Points the client at the simulator and logs in as its supervisor.
  bool logIn(const Devsim& devsim) {
    app.settings().m_strServerName.set(devsim.address());
    app.settings().m_wWebPort = devsim.port();
    // The login goes through the same request path as the other commands, with a 15 s time-out,
    // and TakeLoginReply stores the reply's fields into the kernel object, returning whether the
    // login succeeded.
    const std::string reply = SendLoginRequest(kCgiLogin, BuildLoginQuery(Devsim::kUser, Devsim::kPassword), 15);
    return TakeLoginReply(reply, *app);
  }

  tavix::test::ScopedKernelObject app;
};

}  // namespace

TEST_F(DeviceSessionTest, LogsInAndTakesTheDeviceInformation) {
  // Each option fixes a value read back below: the model and firmware from the login, and the
  // lifetime, video mode, slave list and linked device type from the device information.
  Devsim devsim({"--model", "K47R", "--firmware", "1006", "--lifetime", "90", "--video-mode", "pal",
                 "--slaves", "1:1:1,2:1:0", "--link-device", "14", "--retr", "1"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  EXPECT_EQ(app->str_ProductID.get(), "K47R");
  EXPECT_EQ(app->str_FWVersion.get(), "1006");
  // The MAC is compared as exactly 12 characters from the kernel object's array.
  EXPECT_EQ(std::string(app->ch_MacAddress, 12), "00E0A1B2C3D4");

  const std::string info = SendLoginRequest(kCgiGetdeviceinfo, BuildDeviceInfoQuery(1, 0), 15);
  ASSERT_FALSE(info.empty());
  TakeDeviceInfoReply(info, RetrGateOf(*app), *app);
  EXPECT_EQ(app->dw_LifeTime, 90);
  EXPECT_EQ(app->b_VideoMode, 1);
  // Logging in as the simulator's supervisor gives user level 30.
  EXPECT_EQ(app->w_UserLevel.load(), 30);
  // R.E.T.R. turned the linked type 14 into the recorder 19; the slaves follow.
  const CPtzSlaveList& list = app->C_ControlD;
  // The linked device comes first and the two slaves after it, three entries in all.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Entry(0).deviceType, 19);
  EXPECT_EQ(list.Entry(1).deviceType, 18);
  EXPECT_EQ(list.Entry(2).deviceType, 11);
  EXPECT_EQ(list.GetPanelMode(), 1);

  const auto requests = devsim.requestsTo("/Getdeviceinfo.cgi");
  ASSERT_EQ(requests.size(), 1u);
  // The request carries the session id the login stored, and RES comes from the query's first
  // argument.
  EXPECT_EQ(requests[0].param("Cookie"), g_szSessionID.get());
  EXPECT_EQ(requests[0].param("RES"), "1");
  EXPECT_EQ(requests[0].status, 200);
}

TEST_F(DeviceSessionTest, ReadsAllSectionsInEachFamilysLayout) {
  struct Case {
    const char* model;
    const char* firmware;
    bool pppoeOld;
  };
  const Case cases[] = {{"K41R", "1051", true}, {"K43R", "1052", false}, {"K47R", "1006", true},
                        {"P20T", "1007", false}, {"H61N", "1010", false}};
  for (const auto& c : cases) {
    Devsim devsim({"--model", c.model, "--firmware", c.firmware, "--capability", "0x13"});
    ASSERT_TRUE(devsim.started()) << c.model;
    // Both PPPoE copies are zeroed before each login, so the comparison below cannot pass on bytes
    // left over from the previous model.
    std::memset(app->cfg_PPPOE, 0, sizeof app->cfg_PPPOE);
    std::memset(app->cfg_PPPOE_Old, 0, sizeof app->cfg_PPPOE_Old);
    ASSERT_TRUE(logIn(devsim)) << c.model;
    // The family's layout, known once logged in, decides which copy holds the PPPoE section.
    EXPECT_EQ(SysCfgLayoutOf(*app).pppoeOld, c.pppoeOld) << c.model;
    ASSERT_EQ(GetSystemConfig(SYSCFG_ALL, nullptr, 0), 1) << c.model;
    // The simulator's --capability value lands at byte 20 of the INF section.
    EXPECT_EQ(app->cfg_INF[20], 0x13) << c.model;

    // The same sections one by one give the same bytes.
    BYTE inf[44] = {};
    ASSERT_EQ(GetSystemConfig(SYSCFG_INF, inf, 44), 1) << c.model;
    EXPECT_EQ(std::memcmp(inf, app->cfg_INF, 44), 0) << c.model;
    BYTE pppoe[68] = {};
    // Section 6 read on its own must match the 68 bytes that the ALL read kept in the copy the
    // layout chose.
    ASSERT_EQ(GetSystemConfig(6, pppoe, 68), 1) << c.model;
    const BYTE* kept = c.pppoeOld ? app->cfg_PPPOE_Old : app->cfg_PPPOE;
    EXPECT_EQ(std::memcmp(pppoe, kept, 68), 0) << c.model;
    // The logged-in user is listed after the fixed sections.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(app->cfg_ONLINE), 5), "admin") << c.model;
    // The first GetSysCfg request is the ALL read, sent with Size=0 and the session cookie.
    EXPECT_EQ(devsim.requestsTo("/GetSysCfg.cgi").front().target,
              "/GetSysCfg.cgi?Option=ALL&Size=0&Cookie=" + g_szSessionID.get());
  }
}

TEST_F(DeviceSessionTest, WritesASectionTheDeviceThenServes) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  BYTE dns[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // The section is read back from the simulator, so the bytes must have round-tripped through the
  // device.
  ASSERT_EQ(SetSystemConfig(SYSCFG_DNS, dns, sizeof dns, 0), 1);
  BYTE back[12] = {};
  ASSERT_EQ(GetSystemConfig(SYSCFG_DNS, back, sizeof back), 1);
  EXPECT_EQ(std::memcmp(dns, back, sizeof dns), 0);
  const auto set = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(set.size(), 1u);
  // With a final argument of 0, the write is sent with Refresh=False, and the section travels as
  // the raw request body with a matching Content-Length.
  EXPECT_EQ(set[0].param("Refresh"), "False");
  EXPECT_EQ(set[0].body, std::string(reinterpret_cast<const char*>(dns), sizeof dns));
  EXPECT_EQ(set[0].header("Content-Length"), "12");
}

TEST_F(DeviceSessionTest, TransportFollowsTheSimulatorsFaultModes) {
  struct Case {
    const char* fault;
    int ok;
    bool wholeSection;
  };
  // Split still delivers the whole 44-byte INF section, and no-length succeeds with a length of 0.
  // A cut reply, a 500 status, and a stall longer than the 15 s time-out each fail.
  const Case cases[] = {
      {"split", 1, true},
      {"no-length", 1, false},
      {"cut", 0, false},
      {"status-500", 0, false},
      {"stall", 0, false},
  };
  for (const auto& c : cases) {
    // A --stall-ms of 60000 keeps a stalled request waiting well past the 15 s time-out, so only
    // the time-out can end it.
    Devsim devsim({"--fault", std::string("/GetSysCfg.cgi=") + c.fault, "--stall-ms", "60000"});
    ASSERT_TRUE(devsim.started()) << c.fault;
    ASSERT_TRUE(logIn(devsim)) << c.fault;
    std::vector<char> reply(4096);
    DWORD length = 0;
    CgiStatusRecord status;
    const std::string target = "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=" + g_szSessionID.get();
    // Only the stalled request waits out its 15 s time-out, compressed once the simulator
    // holds it; the login, the request's connection and the other requests keep real time so
    // a busy machine cannot turn a slow answer into a time-out.
    std::optional<CompressWhenHeld> stalled;
    if (std::string_view(c.fault) == "stall") stalled.emplace(devsim, "/GetSysCfg.cgi", 0.01);
    EXPECT_EQ(TesselSendCommand(kCgiGetSysCfg, target.data(), static_cast<int>(target.size()), nullptr, 0, &status,
                                8, reply.data(), 4096, &length, 15, 15, 0),
              c.ok)
        << c.fault;
    if (stalled) {
      // Confirms that the simulator really held the request, so the failure came from the
      // time-out.
      EXPECT_TRUE(stalled->held()) << c.fault;
    }
    if (c.ok) {
      // The length is only checked on success; a reply without a Content-Length is counted as 0
      // bytes.
      EXPECT_EQ(length, c.wholeSection ? 44u : 0u) << c.fault;
    }
  }
}

TEST_F(DeviceSessionTest, ABusyDeviceRefusesWith202AndPendingChangesWait) {
  // One user slot and a guest account: the supervisor's login takes the slot, so the guest's login
  // is answered with 202.
  Devsim devsim({"--account", "guest:gpw:0", "--max-users", "1"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  // A pending web-port change is set before the refused request.
  g_wPendingWebPort = 1;
  g_fPendingWebPort = 1;
  const std::string login = BuildLoginQuery("guest", "gpw").Target();
  CgiStatusRecord status;
  EXPECT_EQ(TesselSendCommand(kCgiLogin, login.data(), static_cast<int>(login.size()), nullptr, 0, &status, 8,
                              nullptr, 0, nullptr, 15, 15, 0),
            0);
  EXPECT_EQ(status.status, 202u);
  // The refused reply leaves the pending flag set and the settings' port unchanged.
  EXPECT_EQ(g_fPendingWebPort.load(), 1);
  EXPECT_EQ(app.settings().m_wWebPort.load(), devsim.port());
  // Cleared by hand because the flag is shared global state.
  g_fPendingWebPort = 0;
}

TEST_F(DeviceSessionTest, RebootSucceedsWithoutAReply) {
  // The reboot fault mode makes the simulator give no reply to /Reboot.cgi.
  Devsim devsim({"--fault", "/Reboot.cgi=reboot"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  const std::string target = "/Reboot.cgi?Cookie=" + g_szSessionID.get();
  // A missing reply to a reboot still counts as success, returning 1.
  EXPECT_EQ(TesselSendCommand(kCgiReboot, target.data(), static_cast<int>(target.size()), nullptr, 0, nullptr, 8,
                              nullptr, 0, nullptr, 15, 15, 0),
            1);
}
