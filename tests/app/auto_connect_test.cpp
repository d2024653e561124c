/*
 * Drives AutoConnectFromCommandLine against a simulated device (Devsim) and loopback UDP sockets
 * that play the device's side of the search, all on 127.0.0.1. Each test builds options with
 * loopbackOptions and picks where the address comes from: the arguments, a command line starting
 * with a digit, or a search answer. It then checks the return value, the settings and login fields
 * on the shared app object, and the requests the simulator saw. The fixture captures message boxes
 * into messages, so a test can require that none, or exactly one, appeared.
 */
#include "app/auto_connect.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/scoped_kernel_object.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "support/devsim_fixture.h"
#include "support/discovery_loopback.h"

using tavix::app::AutoConnectOptions;

namespace {

using tavix::testsupport::Devsim;

// A UDP socket of the test's own on 127.0.0.1; port 0 picks a free one.
class LoopbackUdp {
 public:
  explicit LoopbackUdp(WORD port = 0) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = address(port);
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    socklen_t length = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  ~LoopbackUdp() { close(fd_); }
  LoopbackUdp(const LoopbackUdp&) = delete;
  LoopbackUdp& operator=(const LoopbackUdp&) = delete;

  // Builds an IPv4 loopback address with port and address in network byte order; RefusingPort
  // reuses it for its TCP socket.
  static sockaddr_in address(WORD port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }

  WORD port() const { return port_; }
  bool bound() const { return bound_; }

  // One datagram within `ms`, or nothing.
  std::vector<BYTE> receive(int ms) const {
    // poll returns 1 only when a datagram is ready; a timeout or an error yields an empty vector.
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) return {};
    // recv cuts a datagram longer than 512 bytes to the buffer's size.
    std::vector<BYTE> buffer(512);
    const ssize_t got = recv(fd_, buffer.data(), buffer.size(), 0);
    // Shrinks to the bytes received, or to nothing if recv returned 0 or -1.
    buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return buffer;
  }

  // Sends from this socket's bound port to the given loopback port; a send that does not go out
  // shows up only as a missing answer.
  void sendTo(WORD port, const std::vector<BYTE>& bytes) const {
    const sockaddr_in to = address(port);
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }

 private:
  int fd_ = -1;
  WORD port_ = 0;
  bool bound_ = false;
};

// A TCP port on 127.0.0.1 that refuses connections while the object lives.
class RefusingPort {
 public:
  // The TCP socket is bound but never listens, so a connect to its port is refused while the port
  // stays reserved and no other listener can take it.
  RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = LoopbackUdp::address(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() { close(fd_); }
  WORD port() const { return port_; }

 private:
  int fd_ = -1;
  WORD port_ = 0;
};

// Builds a search answer of size bytes, all zero. Only answers of 76 bytes or more get the IPv4
// address at bytes 56 to 59 and byte 72 set, so searchAnswer(10, ...) is ten zero bytes carrying
// no address.
std::vector<BYTE> searchAnswer(std::size_t size, std::array<BYTE, 4> ip) {
  std::vector<BYTE> d(size, 0);
  if (size >= 76) {
    std::copy(ip.begin(), ip.end(), d.begin() + 56);
    d[72] = 0x50;  // web port 80, which the connection does not keep
  }
  return d;
}

class AutoConnectTest : public ::testing::Test {
 protected:
  // Points the local address at loopback and clears the session ID, so a test can see that login
  // set it. Every message box text is routed into messages.
  void SetUp() override {
    LocalIpAddress.set("127.0.0.1");
    g_szSessionID.set("");
    tavix::platform::setMessageBoxSink([this](std::string_view text) { messages.emplace_back(text); });
  }
  // Removes the sink before the fixture that its lambda refers to goes away, and restores the time
  // scale a test may have changed.
  void TearDown() override {
    tavix::platform::setMessageBoxSink(nullptr);
    tavix::platform::setTimeScale(1.0);
    g_szSessionID.set("");
  }

  // Options that search on loopback only, with the settings' default account.
  AutoConnectOptions loopbackOptions(WORD webPort) const {
    // The search sends to and listens on 127.0.0.1. destinationPort and replyPort are two
    // different free UDP ports, so a test can bind destinationPort to act as the device. sendPort
    // 0 leaves the sending port open, unlike the failed-send test, which names an occupied one.
    AutoConnectOptions o;
    o.search.destination = "127.0.0.1";
    o.search.destinationPort = tavix::testsupport::freeUdpPort();
    o.search.localAddress = "127.0.0.1";
    o.search.sendPort = 0;
    o.search.replyPort = tavix::testsupport::DiscoveryLoopback::otherFreeUdpPort(o.search.destinationPort);
    o.webPort = webPort;
    o.account.serverName = "127.0.0.1";  // the fallback stays on loopback too
    return o;
  }

  // The simulator starts with the factory default account and this model, so a login with those
  // defaults succeeds; element 3 is the password, which the refusal test replaces.
  static std::vector<std::string> args(const std::string& model = "K41R") {
    const std::string user(tavix::settings::kFactoryConnectionDefaults.userName);
    const std::string password(tavix::settings::kFactoryConnectionDefaults.password);
    return {"--user", user, "--password", password, "--model", model, "--log-secrets"};
  }

  tavix::test::ScopedKernelObject app;
  std::vector<std::string> messages;
};

TEST_F(AutoConnectTest, LogsInToTheAddressOfTheArgumentsWithTheDefaultAccount) {
  Devsim sim(args());
  ASSERT_TRUE(sim.started());
  // A different user name is stored first, so the check below shows the login replaced it with the
  // default account's name.
  app->CSettingINI.m_strUserName.set("someone");
  AutoConnectOptions o = loopbackOptions(sim.port());
  o.arguments = "127.0.0.1";
  EXPECT_EQ(AutoConnectFromCommandLine(o), 1);

  // 30 is the value the successful login leaves in w_LoginResult; the product and firmware come
  // from the simulator's answer.
  EXPECT_EQ(app->w_LoginResult.load(), 30);
  EXPECT_EQ(app->CSettingINI.m_strServerName.get(), "127.0.0.1");
  EXPECT_EQ(app->CSettingINI.m_strUserName.get(), tavix::settings::kFactoryConnectionDefaults.userName);
  EXPECT_EQ(app->str_ProductID.get(), "K41R");
  EXPECT_EQ(app->str_FWVersion.get(), "1046");
  EXPECT_FALSE(g_szSessionID.get().empty());
  const auto logins = sim.requestsTo("/Login.cgi");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].param("Username"), std::string(tavix::settings::kFactoryConnectionDefaults.userName));
  EXPECT_EQ(logins[0].param("Password"), std::string(tavix::settings::kFactoryConnectionDefaults.password));
  // No device-information request follows.
  EXPECT_EQ(sim.requests().size(), 1u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(AutoConnectTest, ACommandLineStartingWithADigitIsTheAddress) {
  Devsim sim(args());
  ASSERT_TRUE(sim.started());
  AutoConnectOptions o = loopbackOptions(sim.port());
  // The address is taken from the command line here instead of the arguments, because it starts
  // with a digit.
  o.commandLine = "127.0.0.1";
  EXPECT_EQ(AutoConnectFromCommandLine(o), 1);
  EXPECT_EQ(sim.requestsTo("/Login.cgi").size(), 1u);
}

// An address the system reads as another number than the one given ("127.0.0.010" is 127.0.0.8 in
// octal, "127.1" and "0x7f000001" are 127.0.0.1) leads to no login: nothing is sent, also where the
// system would have connected.
TEST_F(AutoConnectTest, AnAddressTheSystemReadsAsAnotherNumberLogsInNowhere) {
  std::vector<std::string> withAlso = args();
  withAlso.insert(withAlso.end(), {"--also-listen", "127.0.0.8"});
  Devsim sim(withAlso);
  ASSERT_TRUE(sim.started());
  struct Case {
    const char* address;
    bool inArguments;  // else the command line that starts with a digit
  };
  constexpr Case kCases[] = {{"127.0.0.010", true}, {"0x7f000001", true}, {"127.1", false}};
  for (const Case& c : kCases) {
    AutoConnectOptions o = loopbackOptions(sim.port());
    (c.inArguments ? o.arguments : o.commandLine) = c.address;
    // 100 is a marker; the check below shows nothing wrote to the field.
    app->w_LoginResult = 100;
    EXPECT_EQ(AutoConnectFromCommandLine(o), 0) << c.address;
    EXPECT_EQ(app->w_LoginResult.load(), 100) << c.address;
  }
  EXPECT_EQ(sim.requests().size(), 0u);
}

TEST_F(AutoConnectTest, RefusesModelsItDoesNotKnowAndFailedLogins) {
  struct Case {
    std::vector<std::string> args;
    const char* what;
  };
  // Two refusals, each with a fresh simulator. One simulator reports model P20T, which the
  // connection does not accept. In the other the password was changed to other, so the default
  // account is rejected.
  std::vector<Case> cases{{args("P20T"), "P20T is not accepted"}};
  auto wrongPassword = args();
  wrongPassword[3] = "other";
  cases.push_back({wrongPassword, "the device refuses the account"});
  for (const auto& c : cases) {
    Devsim sim(c.args);
    ASSERT_TRUE(sim.started());
    app->w_LoginResult = 100;
    AutoConnectOptions o = loopbackOptions(sim.port());
    o.arguments = "127.0.0.1";
    EXPECT_EQ(AutoConnectFromCommandLine(o), 0) << c.what;
    EXPECT_EQ(app->w_LoginResult.load(), 100) << c.what;
  }
}

TEST_F(AutoConnectTest, SearchTakesTheFirstWellFormedAnswer) {
  Devsim sim(args());
  ASSERT_TRUE(sim.started());
  AutoConnectOptions o = loopbackOptions(sim.port());
  // A command line that is a path, not starting with a digit, gives no address, so the connection
  // searches.
  o.commandLine = "/usr/bin/tavix";
  // This socket plays the device by binding the search's destination port.
  LoopbackUdp device(o.search.destinationPort);
  ASSERT_TRUE(device.bound());

  std::vector<BYTE> request;
  std::thread responder([&] {
    request = device.receive(5000);
    device.sendTo(o.search.replyPort, searchAnswer(10, {127, 0, 0, 1}));
    device.sendTo(o.search.replyPort, searchAnswer(77, {127, 0, 0, 1}));
    device.sendTo(o.search.replyPort, searchAnswer(76, {255, 255, 255, 255}));
    device.sendTo(o.search.replyPort, searchAnswer(76, {127, 0, 0, 1}));
  });
  // The call blocks in the search while the thread answers; join comes before request is read, so
  // the thread has finished writing it.
  const int result = AutoConnectFromCommandLine(o);
  responder.join();

  ASSERT_EQ(request.size(), 76u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data()), 9), "QN_SEARCH");
  EXPECT_EQ(request[56], 127);
  EXPECT_EQ(request[59], 1);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(app->CSettingINI.m_strServerName.get(), "127.0.0.1");
  // The web port comes from the options, not from the 0x50 in the answer.
  EXPECT_EQ(app->CSettingINI.m_wWebPort.load(), sim.port());
  EXPECT_EQ(sim.requestsTo("/Login.cgi").size(), 1u);
}

TEST_F(AutoConnectTest, NoAnswerFallsBackToTheDefaultAddress) {
  // Scales platform time down to a hundredth; TearDown restores 1.0.
  tavix::platform::setTimeScale(0.01);
  // No device answers and the web port refuses, so the login at the fallback fails and the call
  // returns 0.
  const RefusingPort refusing;
  AutoConnectOptions o = loopbackOptions(refusing.port());
  o.account.serverName = "127.0.0.3";
  LoopbackUdp device(o.search.destinationPort);
  EXPECT_EQ(AutoConnectFromCommandLine(o), 0);
  // The fallback server name is stored even though its login failed.
  EXPECT_EQ(app->CSettingINI.m_strServerName.get(), "127.0.0.3");
  // The request still waits in the device socket's queue and is read after the call returns.
  EXPECT_EQ(device.receive(1000).size(), 76u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(AutoConnectTest, AFailedSendIsShownAndEndsTheConnection) {
  // Port 80 is never reached, since the connection ends at the send.
  AutoConnectOptions o = loopbackOptions(80);
  const LoopbackUdp taken;  // the sending port is in use, so the request cannot go out
  o.search.sendPort = taken.port();
  app->CSettingINI.m_strServerName.set("unchanged");
  EXPECT_EQ(AutoConnectFromCommandLine(o), 0);
  // Exactly one message box with this text, and the stored server name stays as it was set before
  // the call.
  EXPECT_EQ(messages, std::vector<std::string>{"SendBroadCast is wrong"});
  EXPECT_EQ(app->CSettingINI.m_strServerName.get(), "unchanged");
}

}  // namespace
