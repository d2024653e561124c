/*
 * Checks both sides of the search datagram. BuildSearchRequest must put the keyword, a command
 * byte, the IPv4 address and the port at fixed offsets, with zeros in between. ParseSearchAnswer
 * must accept only answers of exactly 76 bytes that name a unicast address, and must read the port
 * from them.
 */
#include "app/search_datagram.h"

#include <gtest/gtest.h>

#include <vector>

using tavix::app::BuildSearchRequest;
using tavix::app::ParseSearchAnswer;
using tavix::app::SearchDatagram;

namespace {

TEST(SearchDatagram, RequestCarriesKeywordCommandAddressAndPort) {
  const SearchDatagram d = BuildSearchRequest("192.168.1.20");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data()), 9), "QN_SEARCH");
  for (std::size_t i = 9; i < 16; ++i) EXPECT_EQ(d[i], 0) << i;
  EXPECT_EQ(d[16], 1);
  for (std::size_t i = 17; i < 56; ++i) EXPECT_EQ(d[i], 0) << i;
  EXPECT_EQ(d[56], 192);
  EXPECT_EQ(d[57], 168);
  EXPECT_EQ(d[58], 1);
  EXPECT_EQ(d[59], 20);
  // The port is written low byte first at offsets 72 and 73, the same order the answer helper
  // below uses.
  EXPECT_EQ(d[72], 0x05);
  EXPECT_EQ(d[73], 0x0D);
  EXPECT_EQ(d[74], 0);
  EXPECT_EQ(d[75], 0);
  // A string that does not parse as an address leaves bytes 56 to 59 zero.
  const SearchDatagram none = BuildSearchRequest("not an address");
  EXPECT_EQ(none[56] | none[57] | none[58] | none[59], 0);
}

std::vector<BYTE> answer(std::size_t size, std::array<BYTE, 4> ip, WORD port) {
  // Fills the buffer with 0xEE so that no field the parser skips reads as zero. The address and
  // port are written only when the buffer is large enough to hold them.
  std::vector<BYTE> d(size, 0xEE);
  if (size >= 76) {
    std::copy(ip.begin(), ip.end(), d.begin() + 56);
    d[72] = static_cast<BYTE>(port);
    d[73] = static_cast<BYTE>(port >> 8);
  }
  return d;
}

struct AnswerCase {
  std::size_t size;
  std::array<BYTE, 4> ip;
  bool accepted;
  std::string_view address;
};

const AnswerCase kAnswerCases[] = {
    {76, {192, 168, 1, 30}, true, "192.168.1.30"},
    {76, {127, 0, 0, 1}, true, "127.0.0.1"},
    {75, {192, 168, 1, 30}, false, ""},
    {77, {192, 168, 1, 30}, false, ""},
    {0, {0, 0, 0, 0}, false, ""},
    {76, {0, 0, 0, 0}, false, ""},
    {76, {255, 255, 255, 255}, false, ""},
    {76, {224, 0, 0, 1}, false, ""},
    {76, {240, 1, 2, 3}, false, ""},
};

TEST(SearchDatagram, AcceptsOnlyWellFormedAnswersNamingAUnicastDevice) {
  for (const auto& c : kAnswerCases) {
    const auto parsed = ParseSearchAnswer(answer(c.size, c.ip, 8080));
    ASSERT_EQ(parsed.has_value(), c.accepted) << c.size << " " << int(c.ip[0]);
    if (parsed) {
      EXPECT_EQ(parsed->address, c.address);
      EXPECT_EQ(parsed->webPort, 8080);
    }
  }
}

}  // namespace
