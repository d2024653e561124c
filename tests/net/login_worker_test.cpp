#include "net/login_worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/device_address.h"
#include "net/loopback_http_server.h"
#include "net/user_message.h"

using tavix::test::LoopbackHttpServer;

namespace {

// One post as the window saw it; wParam is not kept.
struct Posted {
  std::uint32_t msg;
  std::intptr_t lParam;
};

class RecordingWindow : public tavix::platform::MessageSink {
 public:
  // Appending under the lock keeps a post from another thread from racing a read of the vector.
  void post(std::uint32_t msg, std::uintptr_t, std::intptr_t lParam) override {
    std::lock_guard guard(lock);
    posted.push_back({msg, lParam});
  }
  std::mutex lock;
  std::vector<Posted> posted;
};

class LoginWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
    SetUserMessagePresenter([this](unsigned id) { messages.push_back(id); });
    dialog = tavix::platform::registerWindow(window);
    // The password holds "&" and a space so the tests can see both percent-encoded; the port is
    // the loopback server's, given as text.
    params = {"127.0.0.1", "admin", "p&ss word", std::to_string(server.port())};
  }
  void TearDown() override {
    SetUserMessagePresenter(nullptr);
    tavix::platform::unregisterWindow(dialog);
  }

  // Cuts the four characters of "GET " and everything from " HTTP/1.1" on, so "GET /Login.cgi?x
  // HTTP/1.1..." gives "/Login.cgi?x"; at() throws if fewer than i + 1 requests arrived.
  std::string target(std::size_t i) const {
    const std::string request = server.requests().at(i);
    return request.substr(4, request.find(" HTTP/1.1") - 4);
  }

  LoopbackHttpServer server;
  std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
  HWND dialog = 0;
  LoginParams params;
  std::vector<unsigned> messages;
  std::unique_ptr<KernelObject> app = std::make_unique<KernelObject>();
};

}  // namespace

TEST_F(LoginWorkerTest, LogsInReadsTheDeviceAndPostsSuccess) {
  // The name is cleared first so the test can see the worker store the address it logged into.
  SetDeviceServerName("");
  server.enqueue({{LoopbackHttpServer::okReply("Session-ID=Abc123;Firmware-Version=1046;Product-ID=K41R;")}});
  server.enqueue({{LoopbackHttpServer::okReply("LIFETIME=30;USERLEVEL=30;VIDEOMODE=1;LINKDEVICE=14;SLAVENUM=1;SID=1;")}});
  // The {2, 3} passed in appear as RES=2 and QUA=3 in the device query, and 1 is the success
  // result.
  EXPECT_EQ(RunLoginWorker(params, dialog, {2, 3}, *app), 1u);

  EXPECT_EQ(target(0), "/Login.cgi?Username=admin&Password=p%26ss%20word");
  // The cookie is the Session-ID taken from the first reply, and this target carries neither CH
  // nor NEWHR.
  EXPECT_EQ(target(1), "/Getdeviceinfo.cgi?Cookie=Abc123&RES=2&QUA=3");
  EXPECT_EQ(DeviceServerName(), "127.0.0.1");
  EXPECT_EQ(DeviceWebPort(), server.port());
  EXPECT_EQ(g_szSessionID.get(), "Abc123");
  EXPECT_EQ(app->str_FWVersion.get(), "1046");
  EXPECT_EQ(app->w_UserLevel.load(), 30);
  EXPECT_EQ(app->dw_LifeTime, 30);
  // The worker reads no peripherals.
  EXPECT_EQ(app->C_ControlD.Count(), 0);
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
  // Each case fails at a different step: a status other than 200, an empty body, a missing
  // Session-ID, one containing a space, and a failing or empty device-information reply. Cases
  // with a single reply have no reply queued for a second request.
  const Case cases[] = {
      {"refused", {"HTTP/1.1 202 Accepted\r\n\r\n"}},
      {"empty login reply", {LoopbackHttpServer::okReply("")}},
      {"no session identifier", {LoopbackHttpServer::okReply("Firmware-Version=1046;")}},
      {"unusable session identifier", {LoopbackHttpServer::okReply("Session-ID=a b;Firmware-Version=9999;")}},
      {"device information fails", {LoopbackHttpServer::okReply("Session-ID=x;"), "HTTP/1.1 500 Error\r\n\r\n"}},
      {"empty device information", {LoopbackHttpServer::okReply("Session-ID=x;"), LoopbackHttpServer::okReply("")}},
  };
  for (const auto& c : cases) {
    window->posted.clear();
    messages.clear();
    // Each string is sent as one single-chunk reply.
    for (const auto& r : c.replies) server.enqueue({{r}});
    EXPECT_EQ(RunLoginWorker(params, dialog, {}, *app), 0u) << c.name;
    ASSERT_EQ(window->posted.size(), 1u) << c.name;
    EXPECT_EQ(window->posted[0].lParam, -1) << c.name;
    // Every failure shows message 4040 exactly once next to the -1 post.
    EXPECT_EQ(messages, std::vector<unsigned>{4040}) << c.name;
  }
  // A reply without a usable identifier leaves the identity as it was.
  EXPECT_NE(app->str_FWVersion.get(), "9999");
}

// With an empty user or password the worker shows 4081 and returns 0 before sending any request or
// posting anything.
TEST_F(LoginWorkerTest, EmptyCredentialsShowAMessageAndPostNothing) {
  for (auto [user, password] : {std::pair{"", "x"}, std::pair{"x", ""}}) {
    params.m_strUser = user;
    params.m_strPassword = password;
    EXPECT_EQ(RunLoginWorker(params, dialog, {}, *app), 0u);
  }
  EXPECT_TRUE(window->posted.empty());
  EXPECT_EQ(messages, (std::vector<unsigned>{4081, 4081}));
  EXPECT_TRUE(server.requests().empty());
}
