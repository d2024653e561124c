// Which typed addresses the login connects to: an IPv4 address as the connection reads it, or a
// host name.
#include "login/server_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tavix::login::IsServerAddress;

TEST(ServerAddress, TakesIpv4AddressesAndHostNamesOnly) {
  struct Case {
    std::string text;
    bool taken;
  };
  const std::string kLabels = std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + ".";
  const Case cases[] = {
      {"127.0.0.1", true},
      {"0.0.0.0", true},
      {"255.255.255.255", true},
      {"10.0.10.1", true},
      {"dvr", true},
      {"dvr-1.example", true},
      {"DVR2.Example.test", true},
      {"dvr.123", true},  // letters make it a name, looked up as one
      {std::string(63, 'a') + ".test", true},
      {std::string(64, 'a') + ".test", false},
      {kLabels + std::string(61, 'd'), true},  // 253 characters
      {kLabels + std::string(62, 'd'), false},
      {"", false},
      {"127.1", false},  // the connection would read 127.0.0.1
      {"127.0.0", false},
      {"1.2.3.4.5", false},
      {"127.0.0.256", false},
      {"010.0.0.1", false},  // the connection would read octal
      {"127.0.0.1.", false},
      {".127.0.0.1", false},
      {"127..0.1", false},
      {"127.0.0\xc2\xb7" "1", false},  // a composed middle dot
      {"127.0.0.1 ", false},
      {" dvr", false},
      {"dvr_1", false},
      {"-dvr", false},
      {"dvr-", false},
      {"dvr..test", false},
      {"dvr.", false},
      {"d\xc3\xa4r", false},
      {"dvr:80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsServerAddress(c.text), c.taken) << '"' << c.text << '"';
}

}  // namespace
