#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace tavix::net {

// Where a backup starts and what it fetches.
struct NetworkBackupQuery {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hddNumber = 0;     // disk number, not list index
  int channelIndex = 0;  // 0-15
  int sizeMB = 0;
};

// The whole request, one send: "GET /NetworkBk.cgi?Cookie=...&...&Size=N HTTP/1.1", the
// fixed header lines ("Accept: */* " with its trailing blank) and "Host:" the PC's own
// address. "Cookie=" is always there, empty without a session. Nothing when the text
// would pass 512 bytes.
std::optional<std::string> BuildNetworkBackupRequest(std::string_view sessionId, const NetworkBackupQuery& query,
                                                     std::string_view hostAddress);

inline constexpr std::size_t kNetworkBackupRequestMax = 512;

// The header of each block of the backup stream.
struct NetworkBackupBlock {
  std::uint32_t length = 0;
  std::uint32_t type = 0;
};
inline constexpr std::uint32_t kBackupBlockEnd = 1;
inline constexpr std::uint32_t kBackupBlockData = 3;
inline constexpr std::uint32_t kBackupBlockBusy = 6;

NetworkBackupBlock DecodeNetworkBackupBlock(const BYTE (&header)[8]);

// Percent of the backup stored: ((total x 100) >> 20) / size in 64 bits, held at 100
// when the device sends more than asked.
int BackupPercent(std::uint64_t totalBytes, int sizeMB);

}  // namespace tavix::net
