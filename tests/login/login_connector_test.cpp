// The login window's worker against the device simulator on loopback.
#include "login/login_connector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "login/login_messages.h"
#include "login/login_reply.h"
#include "login/login_window_probe.h"
#include "net/scoped_kernel_object.h"
#include "net/scoped_name_resolver.h"
#include "platform/clock.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "support/compress_when_held.h"
#include "support/compressed_time.h"
#include "support/devsim_fixture.h"

using tavix::login::LoginConnector;
using tavix::login::LoginCredentials;

namespace {

using tavix::testsupport::Devsim;

class LoginConnectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
    app->w_LoginResult = 0;
    InitTraceLog(300, traceFolder.folder());
  }
  void TearDown() override {
    CloseTraceLog();
    tavix::platform::setTimeScale(1.0);
    g_szSessionID.set("");
  }

  LoginCredentials credentials(const Devsim& devsim, std::string password = std::string(Devsim::kPassword)) {
    return {devsim.address(), std::string(Devsim::kUser), password, std::to_string(devsim.port())};
  }

  // The failure code the window was sent, or -1 when it was told of success.
  int outcome() {
    const bool ended = window.probe->waitFor([](const auto& p) {
      return p.msg == WM_LOGIN_FAILED || p.msg == WM_LOGIN_SUCCESS;
    });
    EXPECT_TRUE(ended);
    for (const auto& p : window.probe->posted()) {
      if (p.msg == WM_LOGIN_SUCCESS) return -1;
      if (p.msg == WM_LOGIN_FAILED) return static_cast<int>(p.wParam);
    }
    return -2;
  }

  std::string traceLog() const { return tavix::test::readFile(traceFolder.path() / "trace.log"); }

  // Checks `done` every 5 ms until it holds; false when it did not within 30 s.
  static bool pollUntil(const std::function<bool()>& done) {
    tavix::test::LoginWindowProbe idle;
    for (int i = 0; i < 6000 && !done(); ++i)
      idle.waitFor([](const auto&) { return false; }, std::chrono::milliseconds(5));
    return done();
  }
  // Waits until the simulator holds the login it stalls.
  static bool loginHeld(const Devsim& devsim) {
    return pollUntil([&] { return !devsim.requestsTo("/Login.cgi").empty(); });
  }

  tavix::test::TempFolder traceFolder;
  tavix::test::ScopedKernelObject app;
  tavix::test::RegisteredProbe window;
};

TEST_F(LoginConnectorTest, LogsInAndStoresTheDevice) {
  Devsim devsim({"--model", "H63N", "--firmware", "1031", "--mac", "00E0A1B2C3F7"});
  ASSERT_TRUE(devsim.started());
  LoginConnector connector(window.handle);
  ASSERT_TRUE(connector.Start(credentials(devsim)));
  EXPECT_EQ(outcome(), -1);
  EXPECT_EQ(app->w_LoginResult.load(), 30);
  EXPECT_FALSE(g_szSessionID.get().empty());
  EXPECT_EQ(app->str_ProductID.get(), "H63N");
  EXPECT_EQ(app->str_FWVersion.get(), "1031");
  EXPECT_EQ(app.settings().m_wLastMac2.load(), 0xF7);
  EXPECT_EQ(app.settings().m_strServerName.get(), devsim.address());
  EXPECT_EQ(app.settings().m_wWebPort.load(), devsim.port());
  EXPECT_EQ(app.settings().m_strUserName.get(), Devsim::kUser);
  // The animation runs from the start of the login.
  EXPECT_TRUE(window.probe->waitFor(WM_LOGIN_ANIMATE));

  const auto logins = devsim.requestsTo("/Login.cgi");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].param("Username"), "admin");
  EXPECT_FALSE(logins[0].param("Cookie"));
}

// A name that cannot be looked up, or that leads to an address no device can be reached at (handed to
// the window with it), is told in trace.log as such, naming it.
TEST_F(LoginConnectorTest, ReportsEachRefusalWithItsCode) {
  const tavix::test::ScopedNameResolver names(
      tavix::test::ScopedNameResolver::Names{{"dvr-zero", "0.0.0.0"}, {"dvr-mc", "224.0.0.1"}});
  const auto leadsTo = [](const std::string& name, const std::string& address) {
    return "login failure: " + name + " leads to " + address + ", an address no device can be reached at\r\n";
  };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string password;
    int code;
    std::string trace;
    const char* server = nullptr;  // the simulator's address when none
    std::intptr_t address = 0;
  };
  const Case cases[] = {
      {"too many users", {"--fault", "/Login.cgi=busy"}, "admin", 2, "login failure: status 202\r\n"},
      {"wrong password", {}, "wrong", 1, "login failure: status 401\r\n"},
      {"refused model", {"--product-id", "H67N"}, "admin", 3, "login failure: model not supported\r\n"},
      {"stalled reply", {"--fault", "/Login.cgi=stall", "--stall-ms", "60000"}, "admin", 1, "login failure: no answer\r\n"},
      {"server error", {"--fault", "/Login.cgi=status-500"}, "admin", 1, "login failure: status 500\r\n"},
      {"unknown name", {}, "admin", 4, "login failure: no device address\r\n", "dvr-b.invalid"},
      {"name leading to this host", {}, "admin", 5, leadsTo("dvr-zero", "0.0.0.0"), "dvr-zero", 0},
      {"name leading to multicast", {}, "admin", 5, leadsTo("dvr-mc", "224.0.0.1"), "dvr-mc", 0xE0000001},
  };
  for (const auto& c : cases) {
    tavix::test::RegisteredProbe probe;
    Devsim devsim(c.args);
    ASSERT_TRUE(devsim.started()) << c.name;
    g_szSessionID.set("old");
    LoginConnector connector(probe.handle);
    connector.m_bAnimating = true;
    // Only the stalled reply waits out its time-out, compressed once the simulator holds the
    // login; the connection and the other answers keep real time, so a busy machine cannot
    // turn a slow answer into a time-out.
    std::optional<tavix::testsupport::CompressWhenHeld> stalled;
    if (std::string_view(c.name) == "stalled reply") stalled.emplace(devsim, "/Login.cgi", 0.01);
    LoginCredentials sent = credentials(devsim, c.password);
    if (c.server) sent.server = c.server;
    ASSERT_TRUE(connector.Start(sent)) << c.name;
    ASSERT_TRUE(probe.probe->waitFor(WM_LOGIN_FAILED)) << c.name;
    if (stalled) {
      EXPECT_TRUE(stalled->held()) << c.name;
    }
    int code = -1;
    std::intptr_t address = -1;
    for (const auto& p : probe.probe->posted()) {
      if (p.msg != WM_LOGIN_FAILED) continue;
      code = static_cast<int>(p.wParam);
      address = p.lParam;
    }
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(address, c.address) << c.name;
    EXPECT_EQ(probe.probe->count(WM_LOGIN_SUCCESS), 0) << c.name;
    EXPECT_EQ(app->w_LoginResult.load(), 100) << c.name;
    EXPECT_TRUE(g_szSessionID.get().empty()) << c.name;
    EXPECT_FALSE(connector.m_bAnimating) << c.name;
    // Each failure leaves its reason in trace.log, never the credentials.
    connector.Stop();
    const std::string trace = traceLog();
    EXPECT_NE(trace.find(c.trace), std::string::npos) << c.name << ": " << trace;
    EXPECT_EQ(trace.find(c.password), std::string::npos) << c.name;
    std::filesystem::remove(traceFolder.path() / "trace.log");
  }
}

TEST_F(LoginConnectorTest, ASecondConnectEndsTheFirstLoginBeforeItStarts) {
  Devsim stalled({"--fault", "/Login.cgi=stall", "--stall-ms", "60000"});
  Devsim healthy;
  ASSERT_TRUE(stalled.started());
  ASSERT_TRUE(healthy.started());
  LoginConnector connector(window.handle);
  ASSERT_TRUE(connector.Start(credentials(stalled)));
  // Wait until the first login is on the wire, then connect again elsewhere.
  ASSERT_TRUE(loginHeld(stalled));
  ASSERT_EQ(stalled.requestsTo("/Login.cgi").size(), 1u);
  ASSERT_TRUE(connector.Start(credentials(healthy)));
  EXPECT_EQ(outcome(), -1);
  EXPECT_EQ(window.probe->count(WM_LOGIN_FAILED), 0);
  EXPECT_EQ(app.settings().m_wWebPort.load(), healthy.port());
}

TEST_F(LoginConnectorTest, AnimatesEvery350MsUntilTheLoginFails) {
  Devsim devsim({"--fault", "/Login.cgi=stall", "--stall-ms", "60000"});
  ASSERT_TRUE(devsim.started());
  LoginConnector connector(window.handle);
  const std::uint64_t started = tavix::platform::steadyMs();
  ASSERT_TRUE(connector.Start(credentials(devsim)));
  // The connection keeps real time, and ticks keep coming while the device holds the login.
  ASSERT_TRUE(loginHeld(devsim));
  const int whileHeld = window.probe->count(WM_LOGIN_ANIMATE) + 2;
  ASSERT_TRUE(pollUntil([&] { return window.probe->count(WM_LOGIN_ANIMATE) >= whileHeld; }));
  {
    // Only the held login's 15 s time-out is compressed.
    const tavix::testsupport::CompressedTime held(0.01);
    ASSERT_TRUE(window.probe->waitFor(WM_LOGIN_FAILED));
  }
  const std::uint64_t failed = tavix::platform::steadyMs();
  connector.Stop();
  const int ticks = window.probe->count(WM_LOGIN_ANIMATE);
  EXPECT_GE(ticks, whileHeld);
  // Ticks are 350 ms apart on the program's clock, the first at the start: however slow the
  // machine, no more fit in the time the login took (10 ms of rounding allowed per tick).
  EXPECT_LE(ticks, static_cast<int>((failed - started) / 340 + 1));
  // The failure stopped the animation: nothing comes after it.
  const auto posted = window.probe->posted();
  EXPECT_EQ(posted.back().msg, WM_LOGIN_FAILED);
}

}  // namespace
