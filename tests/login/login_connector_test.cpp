// The login window's worker against the device simulator on loopback.
#include "login/login_connector.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "login/login_messages.h"
#include "login/login_reply.h"
#include "login/login_window_probe.h"
#include "net/scoped_kernel_object.h"
#include "platform/clock.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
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

TEST_F(LoginConnectorTest, ReportsEachRefusalWithItsCode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string password;
    int code;
    std::string trace;
  };
  const Case cases[] = {
      {"too many users", {"--fault", "/Login.cgi=busy"}, "admin", 2, "login failure: status 202\r\n"},
      {"wrong password", {}, "wrong", 1, "login failure: status 401\r\n"},
      {"refused model", {"--product-id", "H67N"}, "admin", 3, "login failure: model not supported\r\n"},
      {"stalled reply", {"--fault", "/Login.cgi=stall", "--stall-ms", "60000"}, "admin", 1, "login failure: no answer\r\n"},
      {"server error", {"--fault", "/Login.cgi=status-500"}, "admin", 1, "login failure: status 500\r\n"},
  };
  for (const auto& c : cases) {
    // Only the stalled reply waits out its time-out, compressed; the others keep real time
    // so a busy machine cannot turn a slow answer into a time-out.
    tavix::platform::setTimeScale(std::string_view(c.name) == "stalled reply" ? 0.01 : 1.0);
    tavix::test::RegisteredProbe probe;
    Devsim devsim(c.args);
    ASSERT_TRUE(devsim.started()) << c.name;
    g_szSessionID.set("old");
    LoginConnector connector(probe.handle);
    connector.m_bAnimating = true;
    ASSERT_TRUE(connector.Start(credentials(devsim, c.password))) << c.name;
    ASSERT_TRUE(probe.probe->waitFor(WM_LOGIN_FAILED)) << c.name;
    int code = -1;
    for (const auto& p : probe.probe->posted())
      if (p.msg == WM_LOGIN_FAILED) code = static_cast<int>(p.wParam);
    EXPECT_EQ(code, c.code) << c.name;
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
  for (int i = 0; i < 2000 && stalled.requestsTo("/Login.cgi").empty(); ++i)
    window.probe->waitFor([](const auto&) { return false; }, std::chrono::milliseconds(5));
  ASSERT_EQ(stalled.requestsTo("/Login.cgi").size(), 1u);
  ASSERT_TRUE(connector.Start(credentials(healthy)));
  EXPECT_EQ(outcome(), -1);
  EXPECT_EQ(window.probe->count(WM_LOGIN_FAILED), 0);
  EXPECT_EQ(app.settings().m_wWebPort.load(), healthy.port());
}

TEST_F(LoginConnectorTest, AnimatesEvery350MsUntilTheLoginFails) {
  // Compressed only so far that a busy machine's late wake-ups stay short beside a tick.
  tavix::platform::setTimeScale(0.1);
  Devsim devsim({"--fault", "/Login.cgi=stall", "--stall-ms", "60000"});
  ASSERT_TRUE(devsim.started());
  LoginConnector connector(window.handle);
  ASSERT_TRUE(connector.Start(credentials(devsim)));
  ASSERT_TRUE(window.probe->waitFor(WM_LOGIN_FAILED));
  // The 15 s time-out holds about 43 ticks of 350 ms on the same clock.
  connector.Stop();
  const int ticks = window.probe->count(WM_LOGIN_ANIMATE);
  EXPECT_GE(ticks, 10);
  EXPECT_LE(ticks, 60);
  // The failure stopped the animation: nothing comes after it.
  const auto posted = window.probe->posted();
  EXPECT_EQ(posted.back().msg, WM_LOGIN_FAILED);
}

}  // namespace
