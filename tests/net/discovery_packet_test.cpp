/*
 * Checks the fixed-size discovery datagram. Search, address-change and reset requests are encoded
 * and their bytes are read back at fixed offsets. A reply's bytes are decoded into the packet
 * struct and turned into list texts, and encoding is checked as the inverse of decoding. Type
 * codes and address texts are judged by the helpers the device list uses.
 */
#include "net/discovery_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tavix::net::BuildDiscoveryChange;
using tavix::net::BuildDiscoverySearch;
using tavix::net::DecodeDiscoveryPacket;
using tavix::net::DiscoveryAddressText;
using tavix::net::DiscoveryBytes;
using tavix::net::DiscoveryMacText;
using tavix::net::DiscoveryTarget;
using tavix::net::DiscoveryTypeAllowsChange;
using tavix::net::IsDiscoveryAddressText;
using tavix::net::EncodeDiscoveryPacket;
using tavix::net::SearchDeviceTypeCode;

namespace {

// Every address field gets a different value, so each offset checked below matches only one field;
// the mac's six hex pairs become six raw bytes at offset 18.
DiscoveryTarget sampleTarget() {
  DiscoveryTarget t;
  t.mac = "00:0e:53:1a:2b:3c";
  t.address = "192.168.1.20";
  t.netMask = "255.255.255.0";
  t.gateway = "192.168.1.1";
  t.dns = "168.95.1.1";
  t.webPort = 80;
  return t;
}

// Only the span of `want`, starting at `offset`, is compared, so each case checks one field and
// ignores the rest of the packet.
struct ByteCase {
  const char* what;
  DiscoveryBytes bytes;
  std::size_t offset;
  std::vector<BYTE> want;
};

}  // namespace

TEST(DiscoveryPacket, RequestsCarryTheirFieldsAtTheirOffsets) {
  const auto search = EncodeDiscoveryPacket(BuildDiscoverySearch("10.1.2.3"));
  const auto setIp = EncodeDiscoveryPacket(BuildDiscoveryChange(DISC_CMD_SET_IP, sampleTarget(), "admin", "pw"));
  const auto reset = EncodeDiscoveryPacket(BuildDiscoveryChange(DISC_CMD_RESET, sampleTarget(), "admin", "pw"));
  // Numbers are stored low byte first: 3333 is 0x0D05, written 05 0D, and web port 80 is written
  // 50 00. A search leaves the account, mac, mask, gateway and dns zero (38 bytes from 18 and 12
  // from 60). It carries its own address where a change carries the device's new one.
  const ByteCase cases[] = {
      {"search keyword", search, 0, {'Q', 'N', '_', 'S', 'E', 'A', 'R', 'C', 'H', 0, 0, 0, 0, 0, 0, 0}},
      {"search command", search, 16, {1}},
      {"search own address", search, 56, {10, 1, 2, 3}},
      {"search port 3333", search, 72, {0x05, 0x0D}},
      {"search empty account and mac", search, 18, std::vector<BYTE>(38, 0)},
      {"search empty mask to dns", search, 60, std::vector<BYTE>(12, 0)},
      {"set keyword", setIp, 0, {'Q', 'N', '_', 'S', 'E', 'T', '_', 'I', 'P', 0}},
      {"set command", setIp, 16, {2}},
      {"set mac", setIp, 18, {0x00, 0x0E, 0x53, 0x1A, 0x2B, 0x3C}},
      {"set user", setIp, 24, {'a', 'd', 'm', 'i', 'n', 0}},
      {"set password", setIp, 40, {'p', 'w', 0}},
      {"set address", setIp, 56, {192, 168, 1, 20}},
      {"set mask", setIp, 60, {255, 255, 255, 0}},
      {"set gateway", setIp, 64, {192, 168, 1, 1}},
      {"set dns", setIp, 68, {168, 95, 1, 1}},
      {"set web port 80", setIp, 72, {0x50, 0x00}},
      {"reset keyword", reset, 0, {'Q', 'N', '_', 'R', 'E', 'S', 'E', 'T', 0}},
      {"reset command", reset, 16, {3}},
  };
  for (const auto& c : cases) {
    const std::vector<BYTE> got(c.bytes.begin() + static_cast<long>(c.offset),
                                c.bytes.begin() + static_cast<long>(c.offset + c.want.size()));
    EXPECT_EQ(got, c.want) << c.what;
  }
}

// User and password are 16 bytes each, at 24 and 40. A 20-character value keeps 15 characters and
// its 16th byte stays zero, so the field still ends in a terminator.
TEST(DiscoveryPacket, AccountFieldsKeepTheirTerminator) {
  const auto bytes =
      EncodeDiscoveryPacket(BuildDiscoveryChange(DISC_CMD_SET_IP, sampleTarget(), std::string(20, 'u'), std::string(20, 'p')));
  EXPECT_EQ(bytes[24 + 14], 'u');
  EXPECT_EQ(bytes[24 + 15], 0);
  EXPECT_EQ(bytes[40 + 14], 'p');
  EXPECT_EQ(bytes[40 + 15], 0);
}

TEST(DiscoveryPacket, ReplyDecodesToTheTextsTheListShows) {
  DiscoveryBytes reply{};
  reply[17] = 83;
  const BYTE mac[] = {0x00, 0x0E, 0x53, 0x1A, 0x2B, 0x3C};
  std::copy(std::begin(mac), std::end(mac), reply.begin() + 18);
  // From offset 56 come address, mask, gateway and dns, then the port low byte first: 0x1F90 =
  // 8080.
  const BYTE values[] = {192, 168, 1, 20, 255, 255, 0, 0, 192, 168, 1, 254, 8, 8, 4, 4, 0x90, 0x1F};
  std::copy(std::begin(values), std::end(values), reply.begin() + 56);
  const DiscoveryPacket p = DecodeDiscoveryPacket(reply);
  EXPECT_EQ(p.byTypeOrStatus, 83);
  EXPECT_EQ(DiscoveryMacText(p.abyMac), "00:0e:53:1a:2b:3c");
  EXPECT_EQ(DiscoveryAddressText(p.abyIP), "192.168.1.20");
  EXPECT_EQ(DiscoveryAddressText(p.abyNetMask), "255.255.0.0");
  EXPECT_EQ(DiscoveryAddressText(p.abyGateway), "192.168.1.254");
  EXPECT_EQ(DiscoveryAddressText(p.abyDNS), "8.8.4.4");
  EXPECT_EQ(p.wPort, 8080);
  // Re-encoding the decoded struct must give back every byte of the reply, the zero bytes
  // included.
  EXPECT_EQ(EncodeDiscoveryPacket(p), reply);
}

TEST(DiscoveryPacket, ShortDatagramLeavesTheMissingFieldsZero) {
  // These 19 bytes reach one byte into the mac: type 87 at 17 and 0xAA at 18. Decoding takes only
  // what is there and leaves the rest zero.
  const BYTE shortDatagram[] = {'Q', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 87, 0xAA};
  const DiscoveryPacket p = DecodeDiscoveryPacket(shortDatagram);
  EXPECT_EQ(p.byTypeOrStatus, 87);
  EXPECT_EQ(p.abyMac[0], 0xAA);
  EXPECT_EQ(p.abyMac[1], 0);
  EXPECT_EQ(DiscoveryAddressText(p.abyIP), "0.0.0.0");
  EXPECT_EQ(p.wPort, 0);
}

TEST(DiscoveryPacket, TypeCodesNameTheDeviceAndUnknownCodesReadAsVideoServer) {
  struct Case {
    BYTE code;
    std::string_view name;
    BYTE kept;
    bool changeable;
  };
  // Codes outside the known list, here 90 and 0, are named Video Server and kept as 50, so they
  // allow a change. The network DVR and DMR codes keep their own value but refuse one.
  constexpr Case kCases[] = {
      {50, "Video Server", 50, true},           {83, "4CH MPEG4 DVR", 83, true},
      {85, "8CH MPEG4 DVR", 85, true},          {87, "16CH MPEG4 DVR", 87, true},
      {113, "4CH NETWORK DVR", 113, false},     {115, "4CH NETWORK DVR", 115, false},
      {118, "9CH NETWORK DMR", 118, false},     {119, "16CH NETWORK DMR", 119, false},
      {132, "4CH NETWORK MPEG2 DVR", 132, false}, {90, "Video Server", 50, true},
      {0, "Video Server", 50, true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SearchDeviceTypeNames(c.code), c.name) << int(c.code);
    EXPECT_EQ(SearchDeviceTypeCode(c.code), c.kept) << int(c.code);
    EXPECT_EQ(DiscoveryTypeAllowsChange(SearchDeviceTypeCode(c.code)), c.changeable) << int(c.code);
  }
}

TEST(DiscoveryPacket, OnlyFourNumbersUpTo255AreAnAddressToSend) {
  struct Case {
    std::string_view text;
    bool address;
  };
  // An address needs exactly four parts of one to three digits each, each part up to 255, with
  // leading zeros allowed. Empty parts, a fourth digit, spaces and signs are refused.
  constexpr Case kCases[] = {
      {"192.168.1.30", true},   {"0.0.0.0", true},        {"255.255.255.255", true}, {"010.001.1.1", true},
      {"192.168.1.300", false}, {"192.168.1", false},     {"192.168.1.2.3", false},  {"192.168..3", false},
      {"192.168.1.", false},    {".192.168.1.2", false},  {"", false},               {"1.2.3.0004", false},
      {"a.b.c.d", false},       {"192.168.1.2 ", false},  {"-1.2.3.4", false},       {"1.2.3.256", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsDiscoveryAddressText(c.text), c.address) << c.text;
}
