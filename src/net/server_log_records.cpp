/*
 * Decodes the device's log. ReadLogCount takes the record count from a text reply, LogRecordAt and
 * ReadLogRecord cut 32-byte records out of the packed buffer, and LogTimeText formats a record's
 * stored time.
 */
#include "net/server_log_records.h"

#include <cstdio>
#include <cstring>

#include "net/reply_items.h"

namespace tavix::net {

std::uint32_t ReadLogCount(std::string_view reply) {
  const auto item = FindReplyItem(reply, "COUNT");
  // A count without its closing ";" may be cut short: it reads as none.
  if (!item || item->end >= reply.size() || reply[item->end] != ';') return 0;
  return static_cast<std::uint32_t>(ReplyItemNumber(*item));
}

ServerLogRecord ReadLogRecord(std::span<const std::uint8_t, kServerLogRecordSize> bytes) {
  ServerLogRecord record;
  // Bytes 0-3 form the id little-endian; bytes 28-31 are never read.
  record.eventId = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                   static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  std::memcpy(record.date.data(), bytes.data() + 4, 3);
  std::memcpy(record.time.data(), bytes.data() + 7, 3);
  record.channel = bytes[10];
  const char* name = reinterpret_cast<const char*>(bytes.data() + 11);
  // strnlen stops at 16, so a name that fills bytes 11-26 without a zero still ends inside the
  // record.
  record.userName.assign(name, strnlen(name, 16));
  record.ddnsOk = bytes[27];
  return record;
}

ServerLogRecord LogRecordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  // first<32> yields the fixed-size span that ReadLogRecord takes.
  return ReadLogRecord(bytes.subspan(index * kServerLogRecordSize).first<kServerLogRecordSize>());
}

std::string LogTimeText(const ServerLogRecord& record) {
  char text[32];
  // Each field prints as at least two digits, so 7 becomes 07.
  std::snprintf(text, sizeof text, "%.2d-%.2d-%.2d %.2d:%.2d:%.2d", record.date[0], record.date[1], record.date[2],
                record.time[0], record.time[1], record.time[2]);
  return text;
}

}  // namespace tavix::net
