#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/server_log_records.h"

namespace tavix::sysdlg {

// A filter box of a log dialog: its id, caption and event bit; a hidden box keeps its events listed.
struct LogFilter {
  int id;
  const char* caption;
  std::uint32_t bit;
  bool shown = true;
};

// The recorders' log: 14 boxes, and the events listed at first (0x800 has no box: always listed).
inline constexpr LogFilter kDvrLogFilters[] = {
    {1442, "POWER ON", 0x1},          {1443, "VIDEO LOSS", 0x2},     {1445, "HDD FULL", 0x4},
    {1449, "EMAIL FAILED", 0x8},      {1450, "FTP FAILED", 0x10},    {1446, "KEY LOCK", 0x20},
    {1447, "KEY UNLOCK", 0x40},       {1448, "RESET DEFAULT", 0x80}, {1444, "REMOTE LOGIN", 0x100},
    {1451, "HDD ERROR", 0x200},       {1452, "HDD DMA ERROR", 0x400}, {1453, "DDNS", 0x4000},
    {1454, "PPPOE", 0x8000},          {1455, "DHCP", 0x10000}};
inline constexpr std::uint32_t kDvrLogMask = 0x1CFFF;

// The other models' log: 11 boxes, two of them hidden ("SNTP FAILED" has none: always listed).
inline constexpr LogFilter kServerLogFilters[] = {
    {1442, "POWER ON", 0x1},          {1448, "RESET DEFAULT", 0x2},    {1462, "ALARM", 0x4},
    {1444, "REMOTE LOGIN", 0x10},     {1445, "REMOTE LOGOUT", 0x20},   {1446, "MAIL SUCCESS", 0x100, false},
    {1447, "FTP_SUCCESS", 0x200, false}, {1451, "PPPOE SUCCESS", 0x1000}, {1449, "MAIL FAILED", 0x10000},
    {1450, "FTP FAILED", 0x20000},    {1452, "PPPOE FAILED", 0x100000}};
inline constexpr std::uint32_t kServerLogMask = 0x7F7F37;

// A listed record: number, event, time and (recorders) channel.
struct LogRow {
  std::string number;
  std::string event;
  std::string time;
  std::string channel;
};

// The records of the download, in buffer order.
std::vector<tavix::net::ServerLogRecord> ReadLogBuffer(std::span<const std::uint8_t> bytes);

// The event texts, by the record's exact event id.
std::string DvrLogEventText(const tavix::net::ServerLogRecord& record);
std::string ServerLogEventText(const tavix::net::ServerLogRecord& record);

// The rows the mask lets through (never ids 0 and 0xFFFF), numbered from 1.
std::vector<LogRow> DvrLogRows(const std::vector<tavix::net::ServerLogRecord>& records, std::uint32_t mask);
// Without the channel; a POWER ON record has no time.
std::vector<LogRow> ServerLogRows(const std::vector<tavix::net::ServerLogRecord>& records, std::uint32_t mask);

}  // namespace tavix::sysdlg
