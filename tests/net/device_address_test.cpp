// Every connection to a device reads its address text by the one rule: a text the system would read
// as another number than the one shown leads nowhere, however the connection got it.
#include "net/device_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "net/blocking_socket.h"
#include "net/cgi_command_table.h"
#include "net/cgi_exchange.h"
#include "net/detect_socket_connection.h"
#include "net/loopback_http_server.h"
#include "net/scoped_name_resolver.h"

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

// A name the resolver finds but that leads to an address no device can be reached at is told as such,
// with the name and that address, apart from a name no name server knows; nothing is sent for either.
TEST(DeviceAddress, ANameLeadingWhereNoDeviceIsIsToldApartFromAnUnknownOne) {
  const tavix::test::ScopedNameResolver names(tavix::test::ScopedNameResolver::Names{
      {"dvr-zero", "0.0.0.0"}, {"dvr-this", "0.1.2.3"}, {"dvr-mc", "224.0.0.1"}, {"dvr-bc", "255.255.255.255"}});
  struct Lookup {
    const char* name;
    tavix::net::CgiFailure failure;
    std::optional<std::uint32_t> address;
    const char* told;
  };
  const Lookup kLookups[] = {
      {"dvr-b.invalid", tavix::net::CgiFailure::kNoAddress, std::nullopt, "no device address"},
      {"dvr-zero", tavix::net::CgiFailure::kUnreachableAddress, 0x00000000,
       "dvr-zero leads to 0.0.0.0, an address no device can be reached at"},
      {"dvr-this", tavix::net::CgiFailure::kUnreachableAddress, 0x00010203,
       "dvr-this leads to 0.1.2.3, an address no device can be reached at"},
      {"dvr-mc", tavix::net::CgiFailure::kUnreachableAddress, 0xE0000001,
       "dvr-mc leads to 224.0.0.1, an address no device can be reached at"},
      {"dvr-bc", tavix::net::CgiFailure::kUnreachableAddress, 0xFFFFFFFF,
       "dvr-bc leads to 255.255.255.255, an address no device can be reached at"},
  };
  LoopbackHttpServer server;
  for (const Lookup& l : kLookups) {
    SCOPED_TRACE(l.name);
    tavix::net::CgiExchangeNews news;
    const tavix::net::CgiDevice device{l.name, server.port(), "127.0.0.1"};
    EXPECT_EQ(tavix::net::SendCgiRequest(device, tavix::net::kCgiLogin, "/Login.cgi", nullptr, 0, nullptr, nullptr, 0,
                                         nullptr, tavix::net::CGI_TIMEOUT_SHORT, tavix::net::CGI_TIMEOUT_SHORT, news),
              0);
    EXPECT_EQ(news.failure, l.failure);
    EXPECT_EQ(news.unreachable ? std::optional(news.unreachable->address) : std::nullopt, l.address);
    if (news.unreachable) {
      EXPECT_EQ(news.unreachable->name, l.name);
    }
    EXPECT_EQ(tavix::net::CgiFailureText(news), l.told);
    EXPECT_FALSE(news.lookedUpAddress);
  }
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
