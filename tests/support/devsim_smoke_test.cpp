/*
 * Smoke tests of the simulator's HTTP behaviour. They cover login and user limits, cookie checks,
 * section layout per model family, section writes, query decoding, the device-info text, RS485
 * body checks, fault modes from the command line or the control file, reboot, the help text, and
 * refusing to listen outside loopback. Each test starts its own Devsim, talks to it through
 * `exchange`, and checks the replies and the request log.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/devsim_fixture.h"
#include "support/loopback_client.h"
#include "support/program_output.h"

namespace tavix::testsupport {
namespace {

// Logs in as admin and returns the Session-ID item, which is empty when the login fails.
std::string login(const Devsim& devsim) {
  auto reply = exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin");
  return replyItem(reply.body, "Session-ID");
}

TEST(DevsimSmoke, LoginIssuesASessionAndLogsTheRequest) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  auto reply = exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(replyItem(reply.body, "Session-ID").size(), 32u);
  EXPECT_EQ(replyItem(reply.body, "Product-ID"), "K41R");
  EXPECT_EQ(replyItem(reply.body, "Firmware-Version"), "1046");

  auto logged = devsim.requestsTo("/Login.cgi");
  ASSERT_EQ(logged.size(), 1u);
  // Without `--log-secrets` the logged target shows the password as ***, while other parameters
  // such as Username stay readable.
  EXPECT_EQ(logged[0].target, "/Login.cgi?Username=admin&Password=***");
  EXPECT_EQ(logged[0].param("Username"), "admin");
  EXPECT_EQ(logged[0].header("Accept"), "*/*");
  // 26 is the length of the last header line with its CRLF plus the CRLF of the empty line, so the
  // logged head keeps its closing empty line.
  EXPECT_EQ(logged[0].head.substr(logged[0].head.size() - 26), "Connection: Keep-Alive\r\n\r\n");
  EXPECT_EQ(logged[0].status, 200);
}

TEST(DevsimSmoke, RefusesWrongPasswordsAndTooManyUsers) {
  Devsim devsim({"--account", "guest:gpw:0", "--max-users", "1"});
  ASSERT_TRUE(devsim.started());
  // The guest, over the limit of one user while admin is logged in, gets 202.
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=wrong").status, 401);
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").status, 200);
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=guest&Password=gpw").status, 202);
  // The same user logging in again replaces its own session.
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").status, 200);
}

TEST(DevsimSmoke, ChecksTheCookieOfEveryRequestAfterLogin) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  struct Case {
    std::string target;
    int want;
  };
  // A missing or wrong cookie gives 401. Channel 3 is accepted and 17 refused with 400. An unknown
  // script gives 404 even with a valid cookie.
  const Case cases[] = {
      {"/Getdeviceinfo.cgi?RES=0&QUA=0", 401},
      {"/Getdeviceinfo.cgi?Cookie=WRONG&RES=0&QUA=0", 401},
      {"/Getdeviceinfo.cgi?Cookie=" + session + "&RES=0&QUA=0", 200},
      {"/SetChannel.cgi?Cookie=" + session + "&CH=3", 200},
      {"/SetChannel.cgi?Cookie=" + session + "&CH=17", 400},
      {"/Unknown.cgi?Cookie=" + session, 404},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange(devsim.port(), c.target).status, c.want) << c.target;
}

TEST(DevsimSmoke, ServesSectionsInTheLayoutOfTheFamily) {
  struct Case {
    const char* model;
    std::size_t allBytes;  // fixed sections before ONLINE
  };
  // `allBytes` is the size of the fixed sections before ONLINE: 2044 for K41R and 1136 for the
  // other two.
  for (const auto& c : {Case{"K41R", 2044}, Case{"K47R", 1136}, Case{"P20T", 1136}}) {
    Devsim devsim({"--model", c.model, "--capability", "0x12"});
    ASSERT_TRUE(devsim.started());
    std::string session = login(devsim);
    auto inf = exchange(devsim.port(), "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=" + session);
    ASSERT_EQ(inf.body.size(), 44u) << c.model;
    // The capability given on the command line appears at byte 20 of INF.
    EXPECT_EQ(inf.body[20], 0x12) << c.model;
    // One session is logged in: ONLINE holds one 24-byte entry.
    auto all = exchange(devsim.port(), "/GetSysCfg.cgi?Option=ALL&Size=0&Cookie=" + session);
    EXPECT_EQ(all.body.size(), c.allBytes + 24) << c.model;
    // The ONLINE entry starts with the logged-in user's name.
    EXPECT_EQ(all.body.substr(c.allBytes, 5), std::string("admin", 5)) << c.model;
  }
}

TEST(DevsimSmoke, KeepsASectionThatWasSet) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  std::string dns(12, '\x07');
  EXPECT_EQ(exchange(devsim.port(), "/SetSysCfg.cgi?Option=DNS&Refresh=False&Cookie=" + session, dns).status, 200);
  EXPECT_EQ(exchange(devsim.port(), "/GetSysCfg.cgi?Option=DNS&Size=12&Cookie=" + session).body, dns);
  // A body shorter than the section's 12 bytes is refused with 400 but still logged, which is why
  // two writes appear at 931.
  EXPECT_EQ(exchange(devsim.port(), "/SetSysCfg.cgi?Option=DNS&Cookie=" + session, "short").status, 400);
  auto logged = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].body, dns);
  EXPECT_EQ(logged[0].header("Content-Length"), "12");
}

TEST(DevsimSmoke, DecodesPercentEncodedQueryValues) {
  Devsim devsim({"--password", "p&ss w", "--log-secrets"});
  ASSERT_TRUE(devsim.started());
  // %26 encodes '&' and %20 a space, so the login succeeds only if the simulator decodes the value
  // before comparing it. The log keeps the raw form, as 942 shows; it is visible because of
  // `--log-secrets`.
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=p%26ss%20w").status, 200);
  auto logged = devsim.requestsTo("/Login.cgi");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].param("Password"), "p%26ss%20w");
}

TEST(DevsimSmoke, ReportsTheConfiguredDeviceInformation) {
  Devsim devsim({"--model", "K43R", "--video-mode", "pal", "--lifetime", "30", "--masters", "1:14,2:1", "--retr", "1",
                 "--slaves", "5:1:1", "--account", "viewer:v:10"});
  ASSERT_TRUE(devsim.started());
  auto session = replyItem(exchange(devsim.port(), "/Login.cgi?Username=viewer&Password=v").body, "Session-ID");
  auto reply = exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + session + "&RES=0&QUA=0");
  // Expected fields follow the options. "1:14,2:1" gives MASTERNUM=2 and two MID/MTYPE pairs, pal
  // gives VIDEOMODE=1, the viewer account's 10 gives USERLEVEL=10, and "5:1:1" gives SID, STYPE
  // and SPROTOCOL.
  EXPECT_EQ(reply.body,
            "LIFETIME=30;MULTICH=1;MASTERNUM=2;MID=1;MTYPE=14;MID=2;MTYPE=1;RETR=1;VIDEOMODE=1;USERLEVEL=10;"
            "Boot-Version=1002;2041-Version=2041;FPGA-Version=0107;SLAVENUM=1;SID=5;STYPE=1;SPROTOCOL=1;");
}

TEST(DevsimSmoke, ChecksTheRs485BodyAgainstItsCount) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  std::string target = "/RS485Cmd.cgi?Control=K41R&MASTER=1&Cookie=" + session;
  // Both bodies share the same four trailing bytes. Only the leading count byte differs: 0x02 is
  // accepted and 0x05 refused with 400.
  EXPECT_EQ(exchange(devsim.port(), target, std::string("\x02\xFF\x03\x01\x32", 5)).status, 200);
  EXPECT_EQ(exchange(devsim.port(), target, std::string("\x05\xFF\x03\x01\x32", 5)).status, 400);
  auto logged = devsim.requestsTo("/RS485Cmd.cgi");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].body, std::string("\x02\xFF\x03\x01\x32", 5));
}

TEST(DevsimSmoke, ShapesRepliesByFaultMode) {
  struct Case {
    std::string mode;
    int status;             // 0: nothing came back
    std::string length;     // Content-Length sent, empty when none
    std::size_t bodyBytes;  // body bytes that arrived
  };
  // For a 44-byte INF, "cut" delivers 22 bytes under a Content-Length of 44, and "no-length" sends
  // no length header. "busy" gives 202 with an empty body, and "reboot" and "stall" bring back
  // nothing.
  const Case cases[] = {
      {"split", 200, "44", 44},      {"cut", 200, "44", 22}, {"status-500", 500, "44", 44}, {"no-length", 200, "", 44},
      {"busy", 202, "0", 0},         {"reboot", 0, "", 0},   {"stall", 0, "", 0},
  };
  for (const auto& c : cases) {
    Devsim devsim({"--fault", "/GetSysCfg.cgi=" + c.mode, "--stall-ms", "100"});
    ASSERT_TRUE(devsim.started());
    auto reply = exchange(devsim.port(), "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=" + login(devsim));
    EXPECT_EQ(reply.status, c.status) << c.mode;
    auto at = reply.head.find("Content-Length: ");
    // The value runs from just after "Content-Length: " (16 characters) to the next carriage
    // return. It is empty when the header is absent.
    std::string length = at == std::string::npos ? "" : reply.head.substr(at + 16, reply.head.find('\r', at) - at - 16);
    EXPECT_EQ(length, c.length) << c.mode;
    EXPECT_EQ(reply.body.size(), c.bodyBytes) << c.mode;
    auto logged = devsim.requestsTo("/GetSysCfg.cgi");
    ASSERT_EQ(logged.size(), 1u) << c.mode;
    EXPECT_EQ(logged[0].fault, c.mode);
  }
}

TEST(DevsimSmoke, LimitsAFaultToItsCount) {
  // The glob matches /GetSysCfg.cgi but not /Login.cgi. ":2" limits the fault to the first two
  // matching requests, so the third gets 200.
  Devsim devsim({"--fault", "/Get*.cgi=status-503:2"});
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  std::vector<int> statuses;
  for (int i = 0; i < 3; ++i) {
    statuses.push_back(exchange(devsim.port(), "/GetSysCfg.cgi?Option=IP&Size=24&Cookie=" + session).status);
  }
  EXPECT_EQ(statuses, (std::vector<int>{503, 503, 200}));
}

TEST(DevsimSmoke, AppliesFaultsFromTheControlFile) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  // "busy:1" hits only the first login, so the next login through `login` succeeds and only the
  // first logged login carries the fault.
  devsim.setControl("/Login.cgi=busy:1\n/GetSysCfg.cgi=no-length\n");
  EXPECT_EQ(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").status, 202);
  std::string session = login(devsim);
  ASSERT_FALSE(session.empty());
  auto reply = exchange(devsim.port(), "/GetSysCfg.cgi?Option=INF&Size=44&Cookie=" + session);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.head.find("Content-Length"), std::string::npos);
  EXPECT_EQ(reply.body.size(), 44u);
  auto logged = devsim.requestsTo("/Login.cgi");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0].fault, "busy");
  EXPECT_EQ(logged[1].fault, "");
}

TEST(DevsimSmoke, RebootClosesWithoutReplyAndEndsTheSessions) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  std::string session = login(devsim);
  // A reboot closes without any reply, so the head is empty, and the earlier session is no longer
  // accepted afterwards.
  EXPECT_EQ(exchange(devsim.port(), "/Reboot.cgi?Cookie=" + session).head, "");
  EXPECT_EQ(exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + session + "&RES=0&QUA=0").status, 401);
}

TEST(DevsimSmoke, HelpListsTheOptions) {
  // Run without a shell, so the program folder's path is taken whole whatever it holds.
  const tavix::test::ProgramOutput output = tavix::test::runForOutput({TAVIX_BIN_DIR "/devsim", "--help"});
  EXPECT_EQ(output.exitCode, 0);
  const std::string& text = output.printed;
  for (const char* option : {"--listen", "--model", "--firmware", "--user", "--password", "--log", "--fault", "--control",
                             "--fps", "--help"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
}

TEST(DevsimSmoke, RefusesToListenOutsideLoopback) {
  Devsim devsim({"--listen", "0.0.0.0:0"});
  EXPECT_FALSE(devsim.started());
}

}  // namespace
}  // namespace tavix::testsupport
