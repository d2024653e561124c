/*
 * Tests for the system configuration requests, run against a loopback HTTP server. The fixture
 * points the app's server name and web port at that server, so each test queues replies, calls
 * GetSystemConfig or SetSystemConfig, and then checks the recorded request lines and bodies.
 * GetSystemConfig is checked for what it copies into the KernelObject sections and for what it
 * returns. The layout tests check which family and PPPoE section a model and firmware select, and
 * that each section's place has its option table size.
 */
#include "app/system_config_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/loopback_http_server.h"
#include "net/scoped_kernel_object.h"

using tavix::test::LoopbackHttpServer;

namespace {

// Bytes 1, 2, 3, ... so every section's place shows which part of the reply it got.
std::string countingBytes(std::size_t n) {
  std::string s(n, '\0');
  // Byte i holds (i + 1) & 0xFF: index 0 is 1, index 47 is 48, and index 255 wraps to 0. A run
  // copied from reply offset k therefore starts with the value k + 1.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i + 1) & 0xFF);
  return s;
}

class SysConfigTest : public ::testing::Test {
 protected:
  // With the session id cleared, a target carries no Cookie unless the test sets one.
  void SetUp() override {
    app->CSettingINI.m_strServerName.set("127.0.0.1");
    app->CSettingINI.m_wWebPort = server.port();
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
  }

  // Skips the first four characters, which the expected targets show are a three-letter method and
  // its space, and stops before " HTTP/1.1".
  std::string target(std::size_t i = 0) const {
    const std::string request = server.requests().at(i);
    return request.substr(4, request.find(" HTTP/1.1") - 4);
  }

  // Everything after the blank line that ends the headers.
  std::string bodyOf(std::size_t i = 0) const {
    const std::string request = server.requests().at(i);
    return request.substr(request.find("\r\n\r\n") + 4);
  }

  LoopbackHttpServer server;
  tavix::test::ScopedKernelObject app;
};

}  // namespace

TEST_F(SysConfigTest, ReadsOneSectionOfExactlyItsSize) {
  g_szSessionID.set("S1");
  const std::string inf = countingBytes(44);
  server.enqueue({{LoopbackHttpServer::okReply(inf)}});
  // The requested size, 44, matches the reply's length exactly, so all 44 bytes are copied in
  // order.
  EXPECT_EQ(GetSystemConfig(SYSCFG_INF, app->cfg_INF, 44, {}, *app), 1);
  EXPECT_EQ(target(), "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=S1");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(app->cfg_INF), 44), inf);
}

TEST_F(SysConfigTest, AReplyOfAnotherSizeLeavesTheSectionUnchanged) {
  std::memset(app->cfg_IP, 0x5A, sizeof app->cfg_IP);
  // Sizes one below, one above and zero against the expected 24 all return 0, and the section
  // keeps its 0x5A fill.
  for (std::size_t size : {std::size_t{23}, std::size_t{25}, std::size_t{0}}) {
    server.enqueue({{LoopbackHttpServer::okReply(countingBytes(size))}});
    EXPECT_EQ(GetSystemConfig(SYSCFG_IP, app->cfg_IP, 24, {}, *app), 0) << size;
    for (BYTE b : app->cfg_IP) ASSERT_EQ(b, 0x5A) << size;
  }
  server.enqueue({{"HTTP/1.1 404 Not Found\r\n\r\n"}});
  EXPECT_EQ(GetSystemConfig(SYSCFG_IP, app->cfg_IP, 24, {}, *app), 0);
}

TEST_F(SysConfigTest, TheOnlineListTakesTheReplyAsItCame) {
  std::memset(app->cfg_ONLINE, 0x77, sizeof app->cfg_ONLINE);
  server.enqueue({{LoopbackHttpServer::okReply(countingBytes(48))}});
  // The ONLINE section takes a reply shorter than the 240 asked for. The target has no Cookie
  // because the session id is empty.
  EXPECT_EQ(GetSystemConfig(SYSCFG_ONLINE, app->cfg_ONLINE, 240, {}, *app), 1);
  EXPECT_EQ(target(), "/GetSysCfg.cgi?Option=ONLINE&Size=240");
  // Index 47 holds 48, the last byte copied. Index 48 reads 0 rather than the 0x77 fill, so the
  // rest of the list is cleared.
  EXPECT_EQ(app->cfg_ONLINE[47], 48);
  EXPECT_EQ(app->cfg_ONLINE[48], 0);

  // 241 bytes is one more than the list holds, so the call returns 0.
  server.enqueue({{LoopbackHttpServer::okReply(countingBytes(241))}});
  EXPECT_EQ(GetSystemConfig(SYSCFG_ONLINE, app->cfg_ONLINE, 240, {}, *app), 0);
}

TEST_F(SysConfigTest, AllSectionsFollowTheFamilysOrder) {
  struct Case {
    SysCfgFamily family;
    bool pppoeOld;
    std::size_t extra;
  };
  // extra is the number of bytes after the fixed sections. 48 and 240 fill the online list, 0
  // leaves it empty, and 241 overflows it, yet the call still returns 1.
  const Case cases[] = {{SysCfgFamily::Recorder, false, 48},
                        {SysCfgFamily::Recorder, true, 0},
                        {SysCfgFamily::Compact, false, 240},
                        {SysCfgFamily::Compact, true, 241}};
  for (const auto& c : cases) {
    auto sections = std::make_unique<KernelObject>();
    std::memset(sections->cfg_ONLINE, 0x77, sizeof sections->cfg_ONLINE);
    const DWORD fixed = tavix::net::SysCfgAllFixedSize(c.family);
    const std::string reply = countingBytes(fixed + c.extra);
    server.enqueue({{LoopbackHttpServer::okReply(reply)}});
    ASSERT_EQ(GetSystemConfig(SYSCFG_ALL, nullptr, 0, {c.family, c.pppoeOld}, *sections), 1);

    // Walk the family's order and check each place holds its run of the reply.
    const std::vector<BYTE> order = c.family == SysCfgFamily::Compact
                                        ? std::vector<BYTE>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16}
                                        : std::vector<BYTE>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15};
    // Running offset into the reply; after the walk it must equal the fixed size.
    std::size_t at = 0;
    for (BYTE option : order) {
      const auto place = SysCfgSectionPlace(*sections, option, c.pppoeOld);
      EXPECT_EQ(std::memcmp(place.data(), reply.data() + at, place.size()), 0) << int(option);
      at += place.size();
    }
    EXPECT_EQ(at, fixed);
    const BYTE* otherPppoe = c.pppoeOld ? sections->cfg_PPPOE : sections->cfg_PPPOE_Old;
    // The PPPoE section the layout does not use stays zero over its first 68 bytes.
    EXPECT_EQ(std::accumulate(otherPppoe, otherPppoe + 68, 0), 0);
    const bool onlineFilled = c.extra > 0 && c.extra <= 240;
    EXPECT_EQ(sections->cfg_ONLINE[0], onlineFilled ? static_cast<BYTE>(reply[fixed]) : 0) << c.extra;
    // With extra 48, bytes 48 to 239 must be zero. With 240 the range is empty. With 241, 241 %
    // 241 is 0, so the whole list must be zero.
    EXPECT_EQ(std::accumulate(sections->cfg_ONLINE + c.extra % 241, sections->cfg_ONLINE + 240, 0), 0) << c.extra;
  }
  // Every case sends Option=ALL&Size=0, with no Cookie.
  EXPECT_EQ(target(), "/GetSysCfg.cgi?Option=ALL&Size=0");
}

TEST_F(SysConfigTest, AnAllSectionsReplyShorterThanItsSectionsChangesNothing) {
  std::memset(app->cfg_INF, 0x11, sizeof app->cfg_INF);
  server.enqueue({{LoopbackHttpServer::okReply(countingBytes(1135))}});
  // 1135 bytes is too short for the Compact family's fixed sections, so the call returns 0 and
  // nothing is copied.
  EXPECT_EQ(GetSystemConfig(SYSCFG_ALL, nullptr, 0, {SysCfgFamily::Compact, false}, *app), 0);
  EXPECT_EQ(app->cfg_INF[0], 0x11);
}

TEST_F(SysConfigTest, WritesASectionAsTheRequestBody) {
  g_szSessionID.set("S2");
  const std::string dns = countingBytes(12);
  server.enqueue({{LoopbackHttpServer::okReply("")}});
  server.enqueue({{LoopbackHttpServer::okReply("")}});
  server.enqueue({{"HTTP/1.1 500 Error\r\n\r\n"}});
  // The three queued replies answer these calls in order. The last argument 0 adds Refresh=False,
  // 1 leaves it out, and the 500 reply makes the third call return 0.
  EXPECT_EQ(SetSystemConfig(SYSCFG_DNS, reinterpret_cast<const BYTE*>(dns.data()), 12, 0), 1);
  EXPECT_EQ(SetSystemConfig(SYSCFG_IP, reinterpret_cast<const BYTE*>(dns.data()), 12, 1), 1);
  EXPECT_EQ(SetSystemConfig(SYSCFG_IP, reinterpret_cast<const BYTE*>(dns.data()), 12, 0), 0);
  EXPECT_EQ(target(0), "/SetSysCfg.cgi?Option=DNS&Refresh=False&Cookie=S2");
  EXPECT_EQ(bodyOf(0), dns);
  EXPECT_EQ(target(1), "/SetSysCfg.cgi?Option=IP&Cookie=S2");
}

TEST(SysCfgLayout, FollowsTheModelAndTheFirmware) {
  struct Case {
    const char* model;
    const char* firmware;
    SysCfgFamily family;
    bool pppoeOld;
  };
  // The old PPPoE layout holds up to a firmware number that depends on the model: K47R is old at
  // 1006 and new at 1007, K41R old at 1051 and new at 1052. An empty model and firmware give
  // Recorder with the new layout.
  constexpr Case kCases[] = {
      {"K47R", "1006", SysCfgFamily::Compact, true},   {"K47R", "1007", SysCfgFamily::Compact, false},
      {"P20T", "1006", SysCfgFamily::Compact, true},   {"H61N", "1010", SysCfgFamily::Compact, false},
      {"H65N", "0003", SysCfgFamily::Compact, true},   {"K41R", "1051", SysCfgFamily::Recorder, true},
      {"K41R", "1052", SysCfgFamily::Recorder, false}, {"K45R", "1007", SysCfgFamily::Recorder, true},
      {"", "", SysCfgFamily::Recorder, false},
  };
  for (const auto& c : kCases) {
    tavix::test::ScopedKernelObject app;
    app->str_ProductID.set(c.model);
    app->str_FWVersion.set(c.firmware);
    const SysCfgLayout layout = SysCfgLayoutOf(*app);
    EXPECT_EQ(layout.family, c.family) << c.model << " " << c.firmware;
    EXPECT_EQ(layout.pppoeOld, c.pppoeOld) << c.model << " " << c.firmware;
  }
}

TEST(SysCfgOptionTable, EachPlaceHoldsItsSectionsSize) {
  tavix::test::ScopedKernelObject app;
  // Options below SYSCFG_ALL each get a place of their table size. ALL itself gets an empty place.
  for (BYTE option = 0; option < SYSCFG_ALL; ++option) {
    EXPECT_EQ(SysCfgSectionPlace(*app, option, false).size(), SysCfgOptionTable[option].size) << int(option);
  }
  EXPECT_EQ(SysCfgSectionPlace(*app, SYSCFG_PPPOE, true).data(), app->cfg_PPPOE_Old);
  EXPECT_TRUE(SysCfgSectionPlace(*app, SYSCFG_ALL, false).empty());
}
