#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavix::net {

// The device's log as "/Getlog.cgi" sends it: packed 32-byte records.
inline constexpr std::size_t kServerLogRecordSize = 32;
inline constexpr std::size_t kServerLogMaxRecords = 2048;
inline constexpr std::size_t kServerLogBufferSize = kServerLogRecordSize * kServerLogMaxRecords;
// The record id of an empty slot, and of a zeroed one; neither is ever listed.
inline constexpr std::uint32_t kServerLogEmptyId = 0xFFFF;

struct ServerLogRecord {
  std::uint32_t eventId = 0;           // one bit per kind of event
  std::array<std::uint8_t, 3> date{};  // in the device's order
  std::array<std::uint8_t, 3> time{};  // hour, minute, second
  std::uint8_t channel = 0;            // recorders: the channel; others: alarm inputs, bit 0 = input 1
  std::string userName;                // at most 16 bytes, up to the first zero
  std::uint8_t ddnsOk = 0;
};

// The record count of a COUNT reply ("COUNT=n;"); 0 when the key, its ";" or the number is missing.
// A negative number reads as its 32-bit pattern, as the device's counter would.
std::uint32_t ReadLogCount(std::string_view reply);

// The record at `bytes` (32 of them).
ServerLogRecord ReadLogRecord(std::span<const std::uint8_t, kServerLogRecordSize> bytes);

// The `index`-th record of a buffer of packed records; the caller keeps index below
// bytes.size() / 32.
ServerLogRecord LogRecordAt(std::span<const std::uint8_t> bytes, std::size_t index);

// The record's date and time, "dd-dd-dd dd:dd:dd" in stored order.
std::string LogTimeText(const ServerLogRecord& record);

}  // namespace tavix::net
