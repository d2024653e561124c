// Which typed addresses a login connects to: an IPv4 address the system reads as the four plain
// numbers shown, or a host name the resolver looks up as a name; never a text the system reads as
// another number.
#include "net/server_address_rule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using tavix::net::IsServerAddress;
using tavix::net::PlainAddressNumber;

TEST(ServerAddressRule, TakesPlainIpv4AddressesAndHostNamesOnly) {
  struct Case {
    std::string text;
    bool taken;
  };
  const std::string kLabels = std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + ".";
  const Case cases[] = {
      {"127.0.0.1", true},
      {"10.0.10.1", true},
      {"1.0.0.0", true},
      {"223.255.255.255", true},
      // Four plain numbers no device is reached at: this host, multicast, reserved, broadcast.
      {"0.0.0.0", false},
      {"0.1.2.3", false},
      {"0.255.255.255", false},
      {"224.0.0.1", false},
      {"239.255.255.250", false},
      {"240.0.0.1", false},
      {"255.255.255.255", false},
      {"dvr", true},
      {"dvr-1.example", true},
      {"DVR2.Example.test", true},
      {"dvr.123", true},  // letters make it a name, looked up as one
      {"dvr_office", true},  // a name the hosts file may hold
      {"dvr.example.com.", true},  // a final dot: the name as it stands, without search domains
      {"_dvr.test", true},
      {"dvr-", true},
      {"0x7f.dvr", true},  // not a number to the system: looked up as a name
      {std::string(63, 'a') + ".test", true},
      {std::string(64, 'a') + ".test", false},
      {kLabels + std::string(61, 'd'), true},  // 253 characters
      {kLabels + std::string(61, 'd') + ".", true},
      {kLabels + std::string(62, 'd'), false},
      {"", false},
      // Read by the system as another number than the four plain ones shown.
      {"127.1", false},  // 127.0.0.1
      {"127.0.0", false},  // 127.0.0.0
      {"2130706433", false},  // 127.0.0.1
      {"127.0.0.010", false},  // octal: 127.0.0.8
      {"0127.0.0.1", false},  // octal: 87.0.0.1
      {"010.0.0.1", false},
      {"127.0.0.01", false},
      {"0x7f.0.0.1", false},  // hexadecimal: 127.0.0.1
      {"0x7f000001", false},
      {"0X7F.1", false},
      {"127.0.0.0x1", false},
      {"127.0.0.1 x", false},  // the system reads up to the space
      // Digits and dots that are no number at all: the connection would not look them up either.
      {"1.2.3.4.5", false},
      {"127.0.0.256", false},
      {"08.1.1.1", false},
      {"127.0.0.1.", false},
      {".127.0.0.1", false},
      {"127..0.1", false},
      {".", false},
      // No host name.
      {"127.0.0\xc2\xb7" "1", false},  // a composed middle dot
      {"127.0.0.1 ", false},
      {" dvr", false},
      {"dvr office", false},
      {"-dvr", false},
      {"dvr..test", false},
      {".dvr", false},
      {"dvr..", false},
      {"d\xc3\xa4r", false},
      {"dvr:80", false},
      {"dvr\\.test", false},
      {"d\\097r", false},  // an escape the resolver would read as another name
      {std::string("dvr\0x", 5), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsServerAddress(c.text), c.taken) << '"' << c.text << '"';
}

// The plain numbers of an address whatever it is (the search's target takes this reading), and
// nothing for any other form the system would also read as a number.
TEST(ServerAddressRule, ReadsOnlyFourPlainNumbersAsAnAddress) {
  struct Case {
    std::string text;
    std::optional<std::uint32_t> number;
  };
  const Case cases[] = {
      {"127.0.0.9", 0x7F000009},  {"0.0.0.0", 0},          {"255.255.255.255", 0xFFFFFFFF},
      {"0x7f.0.0.9", std::nullopt}, {"127.0.0.011", std::nullopt}, {"127.9", std::nullopt},
      {"2130706441", std::nullopt}, {"localhost", std::nullopt},   {"", std::nullopt},
      {std::string("127.0.0.9\0", 10), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainAddressNumber(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
