// Every connection to a device reads its address text by the one rule: a text the system would read
// as another number than the one shown leads nowhere, however the connection got it.
#include "net/device_address.h"

#include <gtest/gtest.h>

#include <string>

#include "net/blocking_socket.h"
#include "net/cgi_command_table.h"
#include "net/cgi_exchange.h"
#include "net/detect_socket_connection.h"
#include "net/loopback_http_server.h"

namespace {

using tavix::test::LoopbackHttpServer;

struct Case {
  const char* text;
  bool reaches;
};
// Each of the refused texts is 127.0.0.8 to the system; the plain one comes last, as the probe's
// connection is one more the listener takes.
constexpr Case kCases[] = {
    {"0x7f.0.0.8", false}, {"127.0.0.010", false}, {"0177.0.0.8", false},
    {"127.8", false},      {"2130706440", false},  {"127.0.0.8", true},
};

TEST(DeviceAddress, OnlyThePlainTextReachesTheListenerItNames) {
  LoopbackHttpServer server("127.0.0.8");
  std::size_t reached = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    if (c.reaches) server.enqueue({{LoopbackHttpServer::okReply("")}});
    tavix::net::CgiExchangeNews news;
    const tavix::net::CgiDevice device{c.text, server.port(), "127.0.0.1"};
    const std::string target = "/Getdeviceinfo.cgi";
    EXPECT_EQ(tavix::net::SendCgiRequest(device, tavix::net::kCgiGetdeviceinfo, target, nullptr, 0, nullptr, nullptr,
                                         0, nullptr, tavix::net::CGI_TIMEOUT_SHORT, tavix::net::CGI_TIMEOUT_SHORT, news),
              c.reaches ? 1 : 0);
    if (c.reaches) ++reached;
    EXPECT_EQ(news.failure, c.reaches ? tavix::net::CgiFailure::kNone : tavix::net::CgiFailure::kNoAddress);
    EXPECT_EQ(server.requests().size(), reached);

    // The reachability probe connects by the same rule.
    EXPECT_EQ(DectectSocketConnection(c.text, server.port()), c.reaches ? 1 : 0);
    if (c.reaches) {
      EXPECT_EQ(tavix::net::DeviceSocketAddress(c.text, server.port()).DottedText(), "127.0.0.8");
    } else {
      EXPECT_THROW(tavix::net::DeviceSocketAddress(c.text, server.port()), CBlockingSocketException);
    }
  }
}

}  // namespace
