/*
 * Turns the downloaded log buffer into records, and the records into the rows the log dialogs
 * show. A record is listed when its event id shares a bit with the mask and is not the empty id.
 * Its event text comes from an exact id lookup, with a few ids that add a user name, an alarm
 * channel or a DDNS outcome. Row numbers count only the listed records.
 */
#include "sysdlg/server_log/server_log_rows.h"

#include <bit>
#include <cstdio>
#include <utility>

namespace tavix::sysdlg {
namespace {

using tavix::net::ServerLogRecord;

struct EventName {
  std::uint32_t id;
  const char* text;
};

constexpr EventName kDvrEvents[] = {
    {0x1, "POWER ON"},     {0x2, "VIDEO LOSS"},      {0x4, "HDD FULL"},      {0x8, "EMAIL FAILED"},
    {0x10, "FTP FAILED"},  {0x20, "KEY LOCK"},       {0x40, "KEY UNLOCK"},   {0x80, "RESET DEFAULT"},
    {0x200, "HDD ERROR"},  {0x400, "HDD DMA ERROR"}, {0x800, "USB_ERROR"},   {0x8000, "PPPOE SUCCESS"},
    {0x10000, "DHCP SUCCESS"}};

constexpr EventName kServerEvents[] = {
    {0x1, "POWER ON"},         {0x2, "RESET DEFAULT"},   {0x100, "EMAIL SUCCESS"}, {0x200, "FTP SUCCESS"},
    {0x1000, "PPPOE SUCCESS"}, {0x10000, "EMAIL FAILED"}, {0x20000, "FTP FAILED"},  {0x40000, "SNTP FAILED"},
    {0x100000, "PPPOE FAILED"}};

// Ids are matched exactly, so an id with more than one bit, or with a bit missing from the table,
// reads "NO EVENT".
template <std::size_t N>
const char* NameOf(const EventName (&table)[N], std::uint32_t id) {
  for (const EventName& e : table)
    if (e.id == id) return e.text;
  return "NO EVENT";
}

std::string WithUser(const char* what, const ServerLogRecord& record) {
  return std::string(what) + " ( " + record.userName + " )";
}

bool Listed(const ServerLogRecord& record, std::uint32_t mask) {
  return (record.eventId & mask) != 0 && record.eventId != tavix::net::kServerLogEmptyId;
}

std::string RowNumber(std::size_t row) {
  char text[16];
  // Pads to two characters: 7 becomes " 7", 123 stays "123".
  std::snprintf(text, sizeof text, "%2zu", row);
  return text;
}

}  // namespace

std::vector<ServerLogRecord> ReadLogBuffer(std::span<const std::uint8_t> bytes) {
  std::vector<ServerLogRecord> records;
  // Bytes after the last whole record are left out.
  for (std::size_t i = 0; i < bytes.size() / tavix::net::kServerLogRecordSize; ++i)
    records.push_back(tavix::net::LogRecordAt(bytes, i));
  return records;
}

std::string DvrLogEventText(const ServerLogRecord& record) {
  switch (record.eventId) {
    case 0x100:
      return WithUser("REMOTE LOGIN", record);
    case 0x4000:
      return record.ddnsOk ? "DDNS UPDATE SUCCESS" : "DDNS UPDATE FAIL";
    default:
      return NameOf(kDvrEvents, record.eventId);
  }
}

std::string ServerLogEventText(const ServerLogRecord& record) {
  switch (record.eventId) {
    case 0x4:
      if (record.channel == 0) return "ALARM";
      // Names the lowest set channel bit, counted from 1: channel 0x8 has three trailing zeros and
      // reads "ALARM (4)".
      return "ALARM (" + std::to_string(1 + std::countr_zero(record.channel)) + ")";
    case 0x10:
      return WithUser("REMOTE LOGIN", record);
    case 0x20:
      return WithUser("REMOTE LOGOUT", record);
    default:
      return NameOf(kServerEvents, record.eventId);
  }
}

std::vector<LogRow> DvrLogRows(const std::vector<ServerLogRecord>& records, std::uint32_t mask) {
  std::vector<LogRow> rows;
  // rows.size() + 1 numbers each kept row after the ones before it, so filtered-out records leave
  // no gaps; a channel of 0 shows "NO".
  for (const ServerLogRecord& record : records)
    if (Listed(record, mask))
      rows.push_back({RowNumber(rows.size() + 1), DvrLogEventText(record), tavix::net::LogTimeText(record),
                      record.channel ? std::to_string(record.channel) : "NO"});
  return rows;
}

std::vector<LogRow> ServerLogRows(const std::vector<ServerLogRecord>& records, std::uint32_t mask) {
  std::vector<LogRow> rows;
  for (const ServerLogRecord& record : records)
    if (Listed(record, mask))
      rows.push_back({RowNumber(rows.size() + 1), ServerLogEventText(record),
                      (record.eventId & 0x1) ? std::string() : tavix::net::LogTimeText(record), {}});
  return rows;
}

}  // namespace tavix::sysdlg
