/*
 * Drives LoginWorkerProc both directly and through the global login object, against a loopback
 * HTTP server that answers queued replies in order. The first reply answers the login request and
 * the second answers the device-information request. The fixture registers a RecordingWindow as
 * the progress dialog, so the result message the worker posts can be counted and read, and it
 * routes message boxes into `messages`. The checks cover the request targets, the state written
 * into the kernel object and session globals, the value posted in lParam (1, -1 or a name-lookup
 * code), and the boxes shown for each failure.
 */
#include "app/login_worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/loopback_http_server.h"
#include "net/scoped_kernel_object.h"
#include "net/scoped_name_resolver.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "res/string_table.h"

using tavix::test::LoopbackHttpServer;

namespace {

struct WorkerPosted {
  std::uint32_t msg;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// Keeps every post in arrival order under the lock, because the worker may post from a thread of
// its own.
class RecordingWindow : public tavix::platform::MessageSink {
 public:
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::lock_guard guard(lock);
    posted.push_back({msg, wParam, lParam});
  }
  std::mutex lock;
  std::vector<WorkerPosted> posted;
};

class LoginWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
    tavix::platform::setMessageBoxSink([this](std::string_view text) { messages.emplace_back(text); });
    login.m_pProgressDialog = tavix::platform::registerWindow(window);
    // The password holds an ampersand and a blank, so the login target shows how the worker
    // escapes them (%26 and %20). The port is the server's, so every request reaches it.
    login.m_Params = {"127.0.0.1", "admin", "p&ss word", std::to_string(server.port())};
  }
  void TearDown() override {
    tavix::platform::setMessageBoxSink(nullptr);
    tavix::platform::unregisterWindow(login.m_pProgressDialog);
  }

  static std::string text(unsigned id) { return std::string(tavix::res::LoadStringText(id)); }

  // Cuts the request line down to its target. For "GET /Login.cgi?x HTTP/1.1" it skips the four
  // characters of "GET " and stops before " HTTP/1.1", which gives "/Login.cgi?x". It expects a
  // GET request line.
  std::string target(std::size_t i) const {
    const std::string request = server.requests().at(i);
    return request.substr(4, request.find(" HTTP/1.1") - 4);
  }

  LoopbackHttpServer server;
  std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
  Login login;
  std::vector<std::string> messages;
  tavix::test::ScopedKernelObject app;
};

}  // namespace

TEST_F(LoginWorkerTest, LogsInReadsTheDeviceAndPostsSuccess) {
  // Emptied so that the check below shows the worker writing the address it logged in to.
  app->CSettingINI.m_strServerName.set("");
  // These two values come back as RES and QUA in the device-information query.
  app->CSettingINI.m_dwImageResolution = 2;
  app->CSettingINI.m_dwAlarmTriggerQuality = 3;
  // The login reply supplies the session identifier and firmware; the second reply holds the
  // device fields the worker copies out.
  server.enqueue({{LoopbackHttpServer::okReply("Session-ID=Abc123;Firmware-Version=1046;Product-ID=K41R;")}});
  server.enqueue({{LoopbackHttpServer::okReply("LIFETIME=30;USERLEVEL=30;VIDEOMODE=1;LINKDEVICE=14;SLAVENUM=1;SID=1;")}});
  EXPECT_EQ(LoginWorkerProc(login), 1u);

  EXPECT_EQ(target(0), "/Login.cgi?Username=admin&Password=p%26ss%20word");
  EXPECT_EQ(target(1), "/Getdeviceinfo.cgi?Cookie=Abc123&RES=2&QUA=3");
  EXPECT_EQ(app->CSettingINI.m_strServerName.get(), "127.0.0.1");
  EXPECT_EQ(app->CSettingINI.m_wWebPort.load(), server.port());
  EXPECT_EQ(g_szSessionID.get(), "Abc123");
  EXPECT_EQ(app->str_FWVersion.get(), "1046");
  EXPECT_EQ(app->w_UserLevel.load(), 30);
  EXPECT_EQ(app->dw_LifeTime, 30);
  // The worker reads no peripherals.
  EXPECT_EQ(app->C_ControlD.Count(), 0);
  // Success is exactly one WM_CONNECT_RESULT with lParam 1, and no message box.
  ASSERT_EQ(window->posted.size(), 1u);
  EXPECT_EQ(window->posted[0].msg, WM_CONNECT_RESULT);
  EXPECT_EQ(window->posted[0].lParam, 1);
  EXPECT_TRUE(messages.empty());
}

TEST_F(LoginWorkerTest, FailuresPostMinusOneAndShowLoginError) {
  struct Case {
    const char* name;
    std::vector<std::string> replies;
  };
  // Each case fails at a different step. The steps are a non-200 status, an empty login reply, a
  // login reply without an identifier, an identifier with a blank, and a device-information reply
  // that errs or is empty after a good login.
  const Case cases[] = {
      {"refused", {"HTTP/1.1 202 Accepted\r\n\r\n"}},
      {"empty login reply", {LoopbackHttpServer::okReply("")}},
      {"no session identifier", {LoopbackHttpServer::okReply("Firmware-Version=1046;")}},
      {"unusable session identifier", {LoopbackHttpServer::okReply("Session-ID=a b;Firmware-Version=9999;")}},
      {"device information fails", {LoopbackHttpServer::okReply("Session-ID=x;"), "HTTP/1.1 500 Error\r\n\r\n"}},
      {"empty device information", {LoopbackHttpServer::okReply("Session-ID=x;"), LoopbackHttpServer::okReply("")}},
  };
  for (const auto& c : cases) {
    // All cases share one fixture, so the records are cleared before each case.
    window->posted.clear();
    messages.clear();
    // Only as many replies are queued as the case's requests reach, so no reply is left over for
    // the next case.
    for (const auto& r : c.replies) server.enqueue({{r}});
    EXPECT_EQ(LoginWorkerProc(login), 0u) << c.name;
    ASSERT_EQ(window->posted.size(), 1u) << c.name;
    EXPECT_EQ(window->posted[0].lParam, -1) << c.name;
    // Every failure shows exactly one box, text 4040, at whichever step it fails.
    EXPECT_EQ(messages, std::vector<std::string>{text(4040)}) << c.name;
  }
  // A reply without a usable identifier leaves the identity as it was.
  EXPECT_NE(app->str_FWVersion.get(), "9999");
}

// A login by name: one the device accepts but whose device information fails leaves the name where
// the next request reads its address, to be looked up again; a name that cannot be looked up, or that
// looks up to an address no device has (handed on with it), is handed to the window to tell, naming
// it, with nothing sent.
TEST_F(LoginWorkerTest, ALoginByNameKeepsTheNameOrHandsTheWindowTheNameNotFound) {
  // The resolver knows only these names; "dvr-b" is absent, so looking it up fails.
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{{"dvr-a", "127.0.0.1"},
                                                                                     {"dvr-zero", "0.0.0.0"},
                                                                                     {"dvr-this", "0.1.2.3"},
                                                                                     {"dvr-mc", "224.0.0.1"},
                                                                                     {"dvr-bc", "255.255.255.255"}});
  struct Case {
    const char* server;
    std::vector<std::string> replies;
    std::intptr_t posted;
    std::uintptr_t address;
    std::vector<std::string> boxes;
    std::size_t requests;
  };
  const Case cases[] = {
      {"dvr-a", {LoopbackHttpServer::okReply("Session-ID=x;"), "HTTP/1.1 500 Error\r\n\r\n"}, -1, 0, {text(4040)}, 2},
      {"dvr-b", {}, kConnectNameNotFound, 0, {}, 0},
      {"dvr-zero", {}, kConnectNameUnreachable, 0x00000000, {}, 0},
      {"dvr-this", {}, kConnectNameUnreachable, 0x00010203, {}, 0},
      {"dvr-mc", {}, kConnectNameUnreachable, 0xE0000001, {}, 0},
      {"dvr-bc", {}, kConnectNameUnreachable, 0xFFFFFFFF, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    window->posted.clear();
    messages.clear();
    // Counted before the case, because the server's request list keeps growing across all cases.
    const std::size_t requestsBefore = server.requests().size();
    for (const auto& r : c.replies) server.enqueue({{r}});
    login.m_Params.m_strServer = c.server;
    EXPECT_EQ(LoginWorkerProc(login), 0u);
    ASSERT_EQ(window->posted.size(), 1u);
    EXPECT_EQ(window->posted[0].lParam, c.posted);
    EXPECT_EQ(window->posted[0].wParam, c.address);
    EXPECT_EQ(messages, c.boxes);
    EXPECT_EQ(server.requests().size() - requestsBefore, c.requests);
    // Each case leaves the name itself as the server name, never a resolved address.
    EXPECT_EQ(app->CSettingINI.m_strServerName.get(), c.server);
  }
}

TEST_F(LoginWorkerTest, EmptyCredentialsShowAMessageAndPostNothing) {
  // An empty user or an empty password fails before any request or post, and shows text 4081 each
  // time.
  for (auto [user, password] : {std::pair{"", "x"}, std::pair{"x", ""}}) {
    login.m_Params.m_strUser = user;
    login.m_Params.m_strPassword = password;
    EXPECT_EQ(LoginWorkerProc(login), 0u);
  }
  EXPECT_TRUE(window->posted.empty());
  EXPECT_EQ(messages, (std::vector<std::string>{text(4081), text(4081)}));
  EXPECT_TRUE(server.requests().empty());
}

// CreateLoginObject returns 1 on each call and keeps the object it already made. The thread's exit
// code is LoginWorkerProc's result, 1 here. DeleteLoginObject returns 1 and clears the global.
TEST_F(LoginWorkerTest, RunsOnItsOwnThreadBehindTheGlobalObject) {
  server.enqueue({{LoopbackHttpServer::okReply("Session-ID=T1;")}});
  server.enqueue({{LoopbackHttpServer::okReply("USERLEVEL=10;")}});
  ASSERT_EQ(CreateLoginObject(), 1);
  Login* first = g_lpLogin;
  ASSERT_EQ(CreateLoginObject(), 1);
  EXPECT_EQ(g_lpLogin, first);
  // The thread works on the global object's fields, so the fixture's dialog and parameters are
  // copied in before it starts.
  g_lpLogin->m_pProgressDialog = login.m_pProgressDialog;
  g_lpLogin->m_Params = login.m_Params;
  ASSERT_EQ(g_lpLogin->CreateThread(), 1);
  // Zero means the thread ended within 10000 ms.
  EXPECT_EQ(tavix::platform::waitOne(g_lpLogin->m_hThread, 10000), 0);
  std::uint32_t code = 0;
  EXPECT_TRUE(tavix::platform::threadExitCode(g_lpLogin->m_hThread, &code));
  EXPECT_EQ(code, 1u);
  EXPECT_EQ(DeleteLoginObject(), 1);
  EXPECT_EQ(g_lpLogin, nullptr);
  ASSERT_EQ(window->posted.size(), 1u);
  EXPECT_EQ(window->posted[0].lParam, 1);
  EXPECT_EQ(app->w_UserLevel.load(), 10);
}
