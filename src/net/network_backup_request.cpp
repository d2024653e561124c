/*
 * Builds the HTTP request text of a network backup, decodes the 8-byte header of each block of the
 * backup stream, and turns the bytes received into a percent of the size asked for.
 */
#include "net/network_backup_request.h"

#include <cstdio>

#include "net/cgi_query.h"

namespace tavix::net {

std::optional<std::string> BuildNetworkBackupRequest(std::string_view sessionId, const NetworkBackupQuery& q,
                                                     std::string_view hostAddress) {
  char numbers[160];
  // 160 bytes hold all nine numbers with their names even at eleven characters each, and snprintf
  // cuts the text rather than overflowing the buffer.
  std::snprintf(numbers, sizeof numbers, "&Year=%d&Month=%d&Day=%d&Hour=%d&Minute=%d&Second=%d&Num=%d&CH=%d&Size=%d",
                q.year, q.month, q.day, q.hour, q.minute, q.second, q.hddNumber, q.channelIndex, q.sizeMB);
  std::string text = "GET /NetworkBk.cgi?Cookie=" + PercentEncode(sessionId) + numbers + " HTTP/1.1\r\n";
  text += "Accept: */* \r\n";
  text += "Accept-Language: zh-tw\r\n";
  text += "Accept-Encoding: gzip, deflate\r\n";
  text += "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n";
  text += "Host: " + std::string(hostAddress) + "\r\n";
  text += "Connection: Keep-Alive\r\n\r\n";
  // The limit is checked on the whole text, so a long identifier or host address alone can make
  // the build return nothing.
  if (text.size() > kNetworkBackupRequestMax) return std::nullopt;
  return text;
}

NetworkBackupBlock DecodeNetworkBackupBlock(const BYTE (&h)[8]) {
  auto word = [&](int at) {
    // Both words are little-endian: bytes 0-3 give the length and bytes 4-7 the type.
    return static_cast<std::uint32_t>(h[at]) | static_cast<std::uint32_t>(h[at + 1]) << 8 |
           static_cast<std::uint32_t>(h[at + 2]) << 16 | static_cast<std::uint32_t>(h[at + 3]) << 24;
  };
  return {word(0), word(4)};
}

int BackupPercent(std::uint64_t totalBytes, int sizeMB) {
  if (sizeMB <= 0) return 0;
  // Example: 5 MB received (5242880 bytes) of a sizeMB of 10 gives 524288000 >> 20 = 500, and 500
  // / 10 = 50 percent.
  const std::uint64_t percent = ((totalBytes * 100) >> 20) / static_cast<std::uint64_t>(sizeMB);
  return percent > 100 ? 100 : static_cast<int>(percent);
}

}  // namespace tavix::net
