/*
 * Pins the network backup request text byte for byte, the 512-byte limit on it, the percent
 * arithmetic of BackupPercent and the decoding of an 8-byte block header. The fields of kQuery
 * appear in order as Year, Month, Day, Hour, Minute, Second, Num, CH and Size.
 */
#include "net/network_backup_request.h"

#include <gtest/gtest.h>

#include <string>

using tavix::net::BackupPercent;
using tavix::net::BuildNetworkBackupRequest;
using tavix::net::NetworkBackupQuery;

namespace {

const NetworkBackupQuery kQuery{2026, 11, 3, 7, 8, 9, 2, 4, 5};

TEST(NetworkBackupRequest, IsTheFixedTextByteForByte) {
  auto text = BuildNetworkBackupRequest("ABC123", kQuery, "192.0.2.7");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "GET /NetworkBk.cgi?Cookie=ABC123&Year=2026&Month=11&Day=3&Hour=7&Minute=8&Second=9&Num=2&CH=4&Size=5 "
            "HTTP/1.1\r\n"
            "Accept: */* \r\n"
            "Accept-Language: zh-tw\r\n"
            "Accept-Encoding: gzip, deflate\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
            "Host: 192.0.2.7\r\n"
            "Connection: Keep-Alive\r\n"
            "\r\n");
}

TEST(NetworkBackupRequest, CarriesAnEmptyCookieWithoutSession) {
  auto text = BuildNetworkBackupRequest("", kQuery, "127.0.0.1");
  ASSERT_TRUE(text);
  // rfind at position 0 checks only that the text starts with this prefix.
  EXPECT_EQ(text->rfind("GET /NetworkBk.cgi?Cookie=&Year=2026&", 0), 0u) << *text;
}

TEST(NetworkBackupRequest, RefusesATextOver512Bytes) {
  // A 300-byte cookie pushes the text past 512 bytes, so the builder returns an empty optional.
  EXPECT_FALSE(BuildNetworkBackupRequest(std::string(300, 'A'), kQuery, "127.0.0.1"));
}

TEST(BackupPercent, Uses64BitsAndStaysAt100) {
  struct Case {
    std::uint64_t total;
    int sizeMB;
    int percent;
  };
  // The percent is total bytes over sizeMB MiB, capped at 100: 1048576 of 5 MiB is 20, 250 MiB of
  // 500 MiB is 50, and a size of 0 gives 0.
  constexpr Case kCases[] = {
      {0, 5, 0},
      {1048576, 5, 20},
      {5242880, 5, 100},
      {6 * 1048576ull, 5, 100},
      {3 * 1048576ull * 256, 5, 100},  // the unchecked value would wrap at 256
      {250 * 1048576ull, 500, 50},     // total x 100 is past 32 bits
      {1048576, 0, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(BackupPercent(c.total, c.sizeMB), c.percent) << c.total << " of " << c.sizeMB;
}

TEST(NetworkBackupBlock, ReadsLittleEndianLengthAndType) {
  // The first four bytes read little-endian as 0x00000800, which is 2048, and the next four read
  // as type 3.
  const BYTE header[8] = {0x00, 0x08, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00};
  auto block = tavix::net::DecodeNetworkBackupBlock(header);
  EXPECT_EQ(block.length, 2048u);
  EXPECT_EQ(block.type, 3u);
}

}  // namespace
