// Why a device request failed, as the diagnostic log and the status line tell it.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/tessel_send_command.h"
#include "net/cgi_command_table.h"
#include "platform/clock.h"
#include "stream/stream_test_support.h"
#include "support/devsim_fixture.h"
#include "support/loopback_client.h"

using tavix::app::kConnectTimeoutText;
using tavix::app::LastSendFailureText;
using tavix::testsupport::Devsim;

namespace {

// A listener on 127.0.0.1 that never accepts, with its queue already full: a further
// connect is not answered and waits for its time-out.
class FullListener {
 public:
  // Binds to port 0 on loopback with a backlog of 0, then fills the accept queue with non-blocking
  // connects. A later blocking connect therefore gets no answer and runs into its time-out.
  FullListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 0);
    // Reads back the port the system chose, because the bind left sin_port at zero.
    socklen_t size = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    // The queue holds one more than its backlog; these fill it.
    for (int i = 0; i < 3; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_.push_back(fd);
    }
  }
  // Closing the fillers and the listener releases the queue and the port for the next test.
  ~FullListener() {
    for (int fd : fillers_) ::close(fd);
    ::close(fd_);
  }
  WORD port() const { return port_; }

 private:
  int fd_ = -1;
  WORD port_ = 0;
  std::vector<int> fillers_;
};

int Send(WORD port, const char* target, WORD timeout = 15) {
  g_lpApp->CSettingINI.m_strServerName = "127.0.0.1";
  g_lpApp->CSettingINI.m_wWebPort = port;
  char reply[256] = {};
  DWORD length = 0;
  return TesselSendCommand(tavix::net::kCgiLogin, target, static_cast<int>(std::strlen(target)), nullptr, 0, nullptr,
                           8, reply, sizeof reply, &length, timeout, timeout, 0);
}

// Each failure kind must leave its own reason text for the log while the status line stays empty.
// The case with no fault uses a closed loopback port, so the connect is refused.
TEST(SendFailure, TheReasonOfAFailedRequestIsKeptForTheLog) {
  tavix::stream::test::StreamStateFixture fixture;
  LocalIpAddress = "127.0.0.1";
  struct Case {
    const char* fault;  // null: no simulator, a closed port
    const char* reason;
  };
  const Case cases[] = {
      {nullptr, "connection refused or failed"},
      {"/Login.cgi=status-401", "status 401"},
      {"/Login.cgi=busy", "status 202"},
      {"/Login.cgi=reboot", "no answer"},
      {"/Login.cgi=cut", "reply cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::unique_ptr<Devsim> devsim;
    WORD port = tavix::testsupport::closedLoopbackPort();
    if (c.fault) {
      devsim = std::make_unique<Devsim>(std::vector<std::string>{"--fault", c.fault});
      ASSERT_TRUE(devsim->started());
      port = devsim->port();
    }
    // Uses the simulator's own credentials, so only the injected fault can make the request fail.
    const std::string login = "/Login.cgi?Username=" + std::string(Devsim::kUser) +
                              "&Password=" + std::string(Devsim::kPassword);
    EXPECT_EQ(Send(port, login.c_str()), 0);
    EXPECT_EQ(LastSendFailureText(), c.reason);
    EXPECT_TRUE(fixture.port().statusTexts().empty());
  }
}

TEST(SendFailure, AConnectionTimeOutIsShownOnTheStatusLine) {
  tavix::stream::test::StreamStateFixture fixture;
  LocalIpAddress = "127.0.0.1";
  FullListener listener;
  // The previous scale is saved and restored right after the send, so the test's other steps keep
  // their normal timing.
  const double scale = tavix::platform::timeScale();
  // Only this exchange is compressed: its 15 s connect time-out lasts 150 ms.
  tavix::platform::setTimeScale(0.01);
  EXPECT_EQ(Send(listener.port(), "/Login.cgi?Username=admin&Password=secret"), 0);
  tavix::platform::setTimeScale(scale);
  EXPECT_EQ(LastSendFailureText(), "connection time-out");
  // Unlike the failures above, a connect time-out must put exactly one text on the status line:
  // kConnectTimeoutText.
  EXPECT_EQ(fixture.port().statusTexts(), (std::vector<std::string>{kConnectTimeoutText}));
}

}  // namespace
