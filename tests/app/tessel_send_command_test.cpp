#include "app/tessel_send_command.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/session_globals.h"
#include "net/loopback_http_server.h"
#include "net/scoped_name_resolver.h"
#include "net/scoped_kernel_object.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "settings/temp_folder.h"
#include "support/trace_log_file.h"

using tavix::app::SettleLoginAddress;
using tavix::net::CGI_TIMEOUT_SHORT;
using tavix::test::LoopbackHttpServer;
using tavix::test::ScriptedReply;

using namespace std::string_view_literals;

namespace {

constexpr std::string_view kHeadWithoutBody =
    "GET /Reboot.cgi HTTP/1.1\r\n"
    "Accept: */* \r\n"
    "Accept-Language: zh-tw\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
    "Host: 10.1.2.3\r\n"
    "Connection: Keep-Alive\r\n"
    "\r\n";

constexpr std::string_view kRequestWithBody =
    "GET /SetSysCfg.cgi?Option=DNS&Refresh=False HTTP/1.1\r\n"
    "Accept: */* \r\n"
    "Accept-Language: zh-tw\r\n"
    "Content-Length: 4\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
    "Host: 127.0.0.9\r\n"
    "Connection: Keep-Alive\r\n"
    "\r\n"
    "\x01\x00\xFF\x0D"sv;

struct Result {
  int ok = -1;
  CgiStatusRecord status;
  std::string body;
  DWORD length = 0xDEADBEEF;
};

class TesselSendCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.settings().m_strServerName.set("127.0.0.1");
    app.settings().m_wWebPort = server.port();
    LocalIpAddress.set("127.0.0.9");
    g_fPendingServer = 0;
    g_fPendingWebPort = 0;
  }
  void TearDown() override { tavix::platform::setTimeScale(1.0); }

  Result send(BYTE command, std::string_view target, std::string_view body = {}, DWORD capacity = 64,
              bool wantReply = true) {
    Result r;
    std::array<char, 256> reply{};
    r.ok = TesselSendCommand(command, target.data(), static_cast<int>(target.size()),
                             body.empty() ? nullptr : body.data(), static_cast<DWORD>(body.size()), &r.status, 8,
                             wantReply ? reply.data() : nullptr, wantReply ? capacity : 0,
                             wantReply ? &r.length : nullptr, CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0);
    if (wantReply && r.length <= reply.size()) r.body.assign(reply.data(), r.length);
    return r;
  }

  LoopbackHttpServer server;
  tavix::test::ScopedKernelObject app;
};

}  // namespace

TEST(CgiRequestHead, IsTheDevicesExactRequestText) {
  EXPECT_EQ(tavix::net::BuildCgiRequestHead("/Reboot.cgi", 0, "10.1.2.3"), kHeadWithoutBody);
  const std::string withBody = tavix::net::BuildCgiRequestHead("/SetSysCfg.cgi?Option=DNS&Refresh=False", 4, "127.0.0.9");
  EXPECT_EQ(withBody, kRequestWithBody.substr(0, kRequestWithBody.size() - 4));
}

TEST_F(TesselSendCommandTest, SendsTheHeadAndTheBodyBytesUnchanged) {
  server.enqueue({{LoopbackHttpServer::okReply("")}});
  const Result r = send(8, "/SetSysCfg.cgi?Option=DNS&Refresh=False", std::string_view("\x01\x00\xFF\x0D", 4));
  EXPECT_EQ(r.ok, 1);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], kRequestWithBody);
}

TEST_F(TesselSendCommandTest, ReadsTheBodyHoweverTheReplyIsSplit) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::string body;
  };
  const Case cases[] = {
      {"one chunk", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, "hello"},
      {"empty line split", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r", "\nhello"}, "hello"},
      {"header ends with a chunk", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", "hel", "lo"}, "hello"},
      {"header split mid-word", {"HTTP/1.1 200 OK\r\nConte", "nt-Length: 3\r\n\r\nabc"}, "abc"},
      {"no Content-Length", {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\nignored"}, ""},
      {"lower-case name", {"HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nok"}, "ok"},
  };
  for (const auto& c : cases) {
    server.enqueue({c.chunks});
    const Result r = send(6, "/GetSysCfg.cgi?Option=INF&Size=44");
    EXPECT_EQ(r.ok, 1) << c.name;
    EXPECT_EQ(r.body, c.body) << c.name;
    EXPECT_EQ(r.length, c.body.size()) << c.name;
  }
}

TEST_F(TesselSendCommandTest, CutsALongerBodyToTheCallersCapacity) {
  server.enqueue({{LoopbackHttpServer::okReply("0123456789"), ""}});
  const Result r = send(6, "/GetSysCfg.cgi", {}, 4);
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.body, "0123");
}

TEST_F(TesselSendCommandTest, ABodyEndingBeforeItsLengthFails) {
  server.enqueue({{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n01234"}});
  const Result r = send(6, "/GetSysCfg.cgi");
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.length, 5u);
}

TEST_F(TesselSendCommandTest, AWithoutReplyBufferReadsOnlyTheHeader) {
  server.enqueue({{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", "0123456789"}});
  EXPECT_EQ(send(11, "/RS485Cmd.cgi", std::string_view("\x01\x02", 2), 0, false).ok, 1);
}

TEST_F(TesselSendCommandTest, ARefusalReturnsItsStatusAndKeepsAPendingAddress) {
  g_wPendingWebPort = 81;
  g_fPendingWebPort = 1;
  server.enqueue({{"HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\n\r\n"}});
  const Result r = send(0, "/Login.cgi?Username=a&Password=b");
  EXPECT_EQ(r.ok, 0);
  EXPECT_EQ(r.status.status, 202u);
  EXPECT_EQ(g_fPendingWebPort.load(), 1);
  EXPECT_EQ(app.settings().m_wWebPort.load(), server.port());
}

TEST_F(TesselSendCommandTest, AnAnswerWith200TakesOverThePendingAddressAndPort) {
  g_strPendingServer.set("127.0.0.2");
  g_fPendingServer = 1;
  g_wPendingWebPort = 8080;
  g_fPendingWebPort = 1;
  server.enqueue({{LoopbackHttpServer::okReply("x")}});
  const Result r = send(8, "/SetSysCfg.cgi?Option=IP", "ip");
  EXPECT_EQ(r.ok, 1);
  EXPECT_EQ(r.status.status, 0u);
  EXPECT_EQ(app.settings().m_strServerName.get(), "127.0.0.2");
  EXPECT_EQ(app.settings().m_wWebPort.load(), 8080);
  EXPECT_EQ(g_fPendingServer.load(), 0);
  EXPECT_EQ(g_fPendingWebPort.load(), 0);
}

TEST_F(TesselSendCommandTest, APendingAddressReadAsAnotherNumberIsNotTakenAndTraceLogSaysSo) {
  struct Case {
    std::string pending;
    std::string shown;
  };
  const Case cases[] = {
      {"0x7f.0.0.8", "0x7f.0.0.8"},
      {"127.0.0.010", "127.0.0.010"},
      {std::string("dvr\r\n\x80", 6), "dvr???"},
      {"0.0.0.0", "0.0.0.0"},
      {"224.0.0.1", "224.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const tavix::test::TempFolder folder;
    const tavix::test::TraceLogFile trace(folder.path());
    g_strPendingServer.set(c.pending);
    g_fPendingServer = 1;
    server.enqueue({{LoopbackHttpServer::okReply("x")}});
    EXPECT_EQ(send(8, "/SetSysCfg.cgi?Option=IP", "ip").ok, 1);
    EXPECT_EQ(app.settings().m_strServerName.get(), "127.0.0.1");
    EXPECT_EQ(g_fPendingServer.load(), 0);
    EXPECT_EQ(trace.text(), "device address change not taken: \"" + c.shown +
                                "\" is neither an address a device can have nor a host name\r\n");
  }
}

TEST_F(TesselSendCommandTest, A200WhoseBodyBreaksOffStillTakesOverThePendingPort) {
  g_wPendingWebPort = 8080;
  g_fPendingWebPort = 1;
  server.enqueue({{"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n01234"}});
  EXPECT_EQ(send(6, "/GetSysCfg.cgi").ok, 0);
  EXPECT_EQ(app.settings().m_wWebPort.load(), 8080);
  EXPECT_EQ(g_fPendingWebPort.load(), 0);
}

TEST_F(TesselSendCommandTest, RebootSucceedsOnceTheRequestIsSent) {
  // The device holds the request without an answer; nothing waits for one, so the connection
  // and the request keep real time.
  server.enqueue({{}, true});
  EXPECT_EQ(send(13, "/Reboot.cgi?Cookie=abc").ok, 1);
}

TEST_F(TesselSendCommandTest, FailsWithoutAnAnswer) {
  struct Case {
    const char* name;
    ScriptedReply reply;
    // Only the stall waits out a receive time-out, compressed so far that a second one would
    // still stand out from a busy machine's stalls; the others end at once, in real time.
    double scale;
  };
  const Case cases[] = {
      {"stall before the header", {{"HTTP/1.1 200 OK\r\n"}, true}, 0.1},
      {"closed before the header", {{"HTTP/1.1 200 OK\r\n"}, false}, 1.0},
      {"header beyond the staging buffer", {{"HTTP/1.1 200 OK\r\nX: " + std::string(5000, 'a') + "\r\n\r\n"}, false},
       1.0},
  };
  for (const auto& c : cases) {
    tavix::platform::setTimeScale(c.scale);
    server.enqueue(c.reply);
    const auto start = tavix::platform::steadyMs();
    EXPECT_EQ(send(14, "/Getdeviceinfo.cgi").ok, 0) << c.name;
    // One receive time-out at most, with room for slow machines.
    EXPECT_LT(tavix::platform::steadyMs() - start, 2u * CGI_TIMEOUT_SHORT * 1000u) << c.name;
  }
}

TEST_F(TesselSendCommandTest, ATricklingDeviceFailsAtTheExchangeDeadline) {
  // One body byte per chunk pause (1 s nominal) stays inside every single receive
  // time-out; the whole trickle (200 s nominal) would end long after the exchange's 30 s, and
  // after the bound below, which leaves a busy machine 90 s nominal (1.8 s) of stalls.
  tavix::platform::setTimeScale(0.02);
  ScriptedReply trickle{{"HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n"}};
  trickle.chunks.insert(trickle.chunks.end(), 200, "b");
  server.enqueue(trickle);
  const auto start = tavix::platform::steadyMs();
  EXPECT_EQ(send(14, "/Getdeviceinfo.cgi", {}, 256).ok, 0);
  // The deadline with room for slow machines, far below the trickle's length.
  EXPECT_LT(tavix::platform::steadyMs() - start, 4u * 2u * CGI_TIMEOUT_SHORT * 1000u);
}

TEST_F(TesselSendCommandTest, FailsWithoutADeviceAddressAndWithoutConnecting) {
  app.settings().m_strServerName.set("");
  EXPECT_EQ(send(14, "/Getdeviceinfo.cgi").ok, 0);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(TesselSendCommandTest, ALoginToAHostNameKeepsTheNameAndConnectsByAddress) {
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"dvr-a", "127.0.0.1"}});
  app.settings().m_strServerName.set("dvr-a");
  server.enqueue({{LoopbackHttpServer::okReply("Session-ID=abc;")}});
  server.enqueue({{LoopbackHttpServer::okReply("")}});
  EXPECT_EQ(send(0, "/Login.cgi").ok, 1);
  EXPECT_EQ(app.settings().m_strServerName.get(), "127.0.0.1");
  SettleLoginAddress(app.settings(), true);
  EXPECT_EQ(app.settings().m_szServerName.get(), "dvr-a");
  EXPECT_EQ(send(14, "/Getdeviceinfo.cgi").ok, 1);
  EXPECT_EQ(server.requests().size(), 2u);
}

// The name a login used is kept (for the re-login and the save) only with the login that the device
// accepted; a refused one keeps nothing of its name, and a login by number forgets a name kept before.
TEST_F(TesselSendCommandTest, ALoginsNameIsKeptOnlyWithTheLoginTheDeviceAccepted) {
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"dvr-a", "127.0.0.1"}, {"dvr-b", "127.0.0.1"}});
  struct Step {
    const char* server;
    bool accepted;
    const char* keptName;  // m_szServerName after the login
    const char* address;   // m_strServerName after it
  };
  constexpr Step kSteps[] = {
      {"dvr-a", false, "", "dvr-a"},              // refused: the name is forgotten, the text put back
      {"127.0.0.1", true, "", "127.0.0.1"},       // the device logged in to, by number
      {"dvr-b", true, "dvr-b", "127.0.0.1"},      // accepted by name: kept, connected by address
      {"dvr-a", false, "dvr-b", "dvr-a"},         // a refused one keeps the accepted login's name
      {"127.0.0.1", true, "", "127.0.0.1"},       // a login by number forgets the name kept before
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.server);
    app.settings().m_strServerName.set(step.server);
    server.enqueue({{LoopbackHttpServer::okReply("Session-ID=abc;")}});
    EXPECT_EQ(send(0, "/Login.cgi").ok, 1);
    SettleLoginAddress(app.settings(), step.accepted);
    EXPECT_EQ(app.settings().m_szServerName.get(), step.keptName);
    EXPECT_EQ(app.settings().m_strServerName.get(), step.address);
  }
}

// After a login by name, the device's new address (a number or its own new domain) replaces the name,
// for the re-login and the save too; one taken with the login's own answer is not undone by the login.
TEST_F(TesselSendCommandTest, ADevicesNewAddressReplacesTheNameItWasLoggedInBy) {
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"dvr-a", "127.0.0.1"}});
  for (const char* pending : {"127.0.0.2", "devb"}) {
    for (const bool withTheLogin : {false, true}) {
      SCOPED_TRACE(std::string(pending) + (withTheLogin ? ", with the login's answer" : ", after the login"));
      app.settings().m_strServerName.set("dvr-a");
      app.settings().m_szServerName.set("");
      g_strPendingServer.set(pending);
      g_fPendingServer = withTheLogin ? 1 : 0;
      server.enqueue({{LoopbackHttpServer::okReply("Session-ID=abc;")}});
      EXPECT_EQ(send(0, "/Login.cgi").ok, 1);
      SettleLoginAddress(app.settings(), true);
      if (!withTheLogin) {
        EXPECT_EQ(app.settings().m_szServerName.get(), "dvr-a");
        g_fPendingServer = 1;
        server.enqueue({{LoopbackHttpServer::okReply("x")}});
        EXPECT_EQ(send(8, "/SetSysCfg.cgi?Option=IP", "ip").ok, 1);
      }
      EXPECT_EQ(app.settings().m_szServerName.get(), "");
      EXPECT_EQ(app.settings().m_strServerName.get(), pending);
    }
  }
}

TEST_F(TesselSendCommandTest, AStopRequestEndsAWaitingRequest) {
  server.enqueue({{}, true});
  std::atomic<int> result{-1};
  auto worker = tavix::platform::startThread("request", [&] {
    result = send(14, "/Getdeviceinfo.cgi").ok;
    return 0u;
  });
  // Let the request reach its wait for the header.
  for (int i = 0; i < 200 && server.requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = std::chrono::steady_clock::now();
  tavix::platform::endThread(worker, 5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(result.load(), 0);
}
