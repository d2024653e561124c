/*
 * Checks the server log from raw device bytes to list rows. LogRecordAt and ReadLogCount parse a
 * record and the COUNT reply. The event-text functions name recorder and server events, and the
 * row builders filter by mask and renumber. DownloadServerLog fetches pages through a
 * ServerLogExchange, and ScriptedLog stands in for the device behind it: its request callback
 * answers COUNT, then pages of preset sizes. It logs every requested state and progress post, so
 * tests can check the request sequence and the bar.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "net/server_log_records.h"
#include "sysdlg/sheet/progress_status.h"
#include "sysdlg/server_log/server_log_dialogs.h"
#include "sysdlg/server_log/server_log_download.h"
#include "sysdlg/server_log/server_log_rows.h"

using tavix::net::ServerLogRecord;
namespace sd = tavix::sysdlg;

namespace {

// Date and time are fixed, so every row built from these records shows 26-01-02 03:04:05.
ServerLogRecord LogRecord(std::uint32_t id, std::uint8_t channel = 0, std::string user = {}, std::uint8_t ddns = 0) {
  ServerLogRecord r;
  r.eventId = id;
  r.date = {26, 1, 2};
  r.time = {3, 4, 5};
  r.channel = channel;
  r.userName = std::move(user);
  r.ddnsOk = ddns;
  return r;
}

TEST(ServerLogRecords, ReadTheDeviceLayoutAndNeverPassTheNameField) {
  std::vector<std::uint8_t> bytes(64, 0);
  // The first four bytes give event id 0x100, so the id is read little-endian. Next come date
  // 9-8-7, time 23:59:01 and channel 3 at byte 10. The 16 name bytes from byte 11 hold no zero,
  // and byte 27 holds the DDNS flag, which the name must not take in.
  const std::uint8_t head[] = {0x00, 0x01, 0x00, 0x00, 9, 8, 7, 23, 59, 1, 3};
  std::memcpy(bytes.data(), head, sizeof head);
  std::memset(bytes.data() + 11, 'n', 16);  // no terminating zero
  bytes[27] = 1;
  const ServerLogRecord r = tavix::net::LogRecordAt(bytes, 0);
  EXPECT_EQ(r.eventId, 0x100u);
  EXPECT_EQ(r.userName, std::string(16, 'n'));
  EXPECT_EQ(r.ddnsOk, 1);
  EXPECT_EQ(r.channel, 3);
  EXPECT_EQ(tavix::net::LogTimeText(r), "09-08-07 23:59:01");
  EXPECT_EQ(sd::DvrLogEventText(r), "REMOTE LOGIN ( nnnnnnnnnnnnnnnn )");
}

TEST(ServerLogRecords, CountReplies) {
  struct Case {
    const char* reply;
    std::uint32_t count;
  };
  // The key may follow other pairs, but its value must be digits closed by a semicolon. Anything
  // else, a missing key and an empty reply all give 0.
  const Case kCases[] = {{"COUNT=500;", 500}, {"X=1;COUNT=7;", 7}, {"COUNT=abc;", 0}, {"COUNT=12", 0},
                         {"NUMBER=3;", 0},    {"", 0},             {"COUNT=0;", 0}};
  for (const Case& c : kCases) EXPECT_EQ(tavix::net::ReadLogCount(c.reply), c.count) << c.reply;
}

TEST(ServerLogTexts, RecorderEvents) {
  struct Case {
    ServerLogRecord record;
    const char* text;
  };
  const Case kCases[] = {{LogRecord(0x1), "POWER ON"},
                         {LogRecord(0x3), "NO EVENT"},
                         {LogRecord(0x800), "USB_ERROR"},
                         {LogRecord(0x100, 0, "bob"), "REMOTE LOGIN ( bob )"},
                         {LogRecord(0x4000, 0, "", 1), "DDNS UPDATE SUCCESS"},
                         {LogRecord(0x4000, 0, "", 0), "DDNS UPDATE FAIL"},
                         {LogRecord(0x10000), "DHCP SUCCESS"},
                         {LogRecord(0x80000), "NO EVENT"}};
  for (const Case& c : kCases) EXPECT_EQ(sd::DvrLogEventText(c.record), c.text) << c.text;
}

TEST(ServerLogTexts, ServerEvents) {
  struct Case {
    ServerLogRecord record;
    const char* text;
  };
  // The alarm channel is a bit mask named by its lowest set bit, counting from 1: 0x06 gives 2,
  // 0x80 gives 8, and 0 gives no number. Event 0x100 here is EMAIL SUCCESS, not the recorder's
  // REMOTE LOGIN.
  const Case kCases[] = {{LogRecord(0x4, 0x06), "ALARM (2)"},       {LogRecord(0x4, 0x80), "ALARM (8)"},
                         {LogRecord(0x4, 0), "ALARM"},              {LogRecord(0x10, 0, "ann"), "REMOTE LOGIN ( ann )"},
                         {LogRecord(0x20, 0, "ann"), "REMOTE LOGOUT ( ann )"}, {LogRecord(0x100), "EMAIL SUCCESS"},
                         {LogRecord(0x40000), "SNTP FAILED"},       {LogRecord(0x3), "NO EVENT"}};
  for (const Case& c : kCases) EXPECT_EQ(sd::ServerLogEventText(c.record), c.text) << c.text;
}

TEST(ServerLogRows, ListOnlyMaskedEventsNumberedAfreshAndNeverEmptySlots) {
  const std::vector<ServerLogRecord> records = {LogRecord(0x1), LogRecord(0), LogRecord(0xFFFF), LogRecord(0x80000),
                                                LogRecord(0x8), LogRecord(0x100, 2, "bob"), LogRecord(0x800)};
  // The records with ids 0 and 0xFFFF give no row, as the count of four shows.
  const auto server = sd::ServerLogRows(records, sd::kServerLogMask);
  ASSERT_EQ(server.size(), 4u);  // 0x80000, 0x100 and 0x800 are in the mask, 0x8 never is
  // Numbers count the listed rows, not record positions, and are padded to two characters.
  EXPECT_EQ(server[0].number, " 1");
  EXPECT_EQ(server[0].time, "");  // POWER ON has no time on servers
  EXPECT_EQ(server[1].event, "NO EVENT");
  EXPECT_EQ(server[1].time, "26-01-02 03:04:05");
  EXPECT_EQ(server[2].event, "EMAIL SUCCESS");

  // Toggling 0x1 off the recorder mask hides POWER ON, so the first row comes from the record at
  // position 4 yet is numbered " 1". Channel 0 shows "NO".
  const auto dvr = sd::DvrLogRows(records, sd::ToggleLogFilter(sd::kDvrLogMask, 0x1));
  ASSERT_EQ(dvr.size(), 3u);  // 0x8, 0x100, and 0x800 that no box hides
  EXPECT_EQ(dvr[0].number, " 1");
  EXPECT_EQ(dvr[0].channel, "NO");
  EXPECT_EQ(dvr[1].channel, "2");
  EXPECT_EQ(dvr[2].event, "USB_ERROR");
}

TEST(ServerLogRows, FilterBoxesToggleTheirBit) {
  struct Case {
    std::uint32_t mask, bit, after;
  };
  // Toggling is its own inverse: 0x100 taken out of the recorder mask gives 0x1CEFF, and putting
  // it back restores the mask, so the mask is 0x1CFFF.
  constexpr Case kCases[] = {{sd::kDvrLogMask, 0x100, 0x1CEFF}, {0x1CEFF, 0x100, sd::kDvrLogMask},
                             {sd::kServerLogMask, 0x100000, 0x6F7F37}};
  for (const Case& c : kCases) EXPECT_EQ(sd::ToggleLogFilter(c.mask, c.bit), c.after);
}

// A device for the download rule: the COUNT reply, then pages of the given sizes in bytes; a
// negative size fails that page.
struct ScriptedLog {
  ScriptedLog(std::string count, std::vector<int> sizes) : countReply(std::move(count)), pages(std::move(sizes)) {}

  std::string countReply;
  std::vector<int> pages;
  std::vector<std::string> states;
  std::vector<std::pair<int, int>> progress;
  // Once more than this many states have been requested, the stop callback reports true.
  std::size_t stopAfter = 1000;

  sd::ServerLogExchange exchange() {
    return {[this](std::string_view state, std::span<std::uint8_t> reply, std::uint32_t& length) {
              states.emplace_back(state);
              // The COUNT reply is copied in, cut to the span offered.
              if (state == "COUNT") {
                const std::size_t n = std::min(countReply.size(), reply.size());
                std::memcpy(reply.data(), countReply.data(), n);
                length = static_cast<std::uint32_t>(n);
                return true;
              }
              // COUNT is states[0], so the first page request makes states.size() 2 and reads
              // pages[0]. Pages past the list answer with 0 bytes.
              const std::size_t page = states.size() - 2;
              const int size = page < pages.size() ? pages[page] : 0;
              if (size < 0) return false;
              // The length is cut to the span the download offers, which is how an oversized page
              // gets cut at the room left.
              length = static_cast<std::uint32_t>(std::min<std::size_t>(size, reply.size()));
              std::fill_n(reply.data(), length, std::uint8_t{1});
              return true;
            },
            [this] { return states.size() > stopAfter; },
            [this](int code, int value) { progress.emplace_back(code, value); }};
  }
};

TEST(ServerLogDownload, FollowsCountLimitAndPageSizes) {
  using namespace sd;
  struct Case {
    const char* name;
    std::string countReply;
    int limit;
    std::vector<int> pages;
    ServerLogResult result;
    std::uint32_t count;
    std::size_t pageRequests;
  };
  // A full page is 30 records of 32 bytes.
  const std::vector<int> full(100, 30 * 32);
  // 500 records at 30 a page take 17 pages, and 2048 records take 69. A 40000-byte page gives 1250
  // records; the next page is cut to the 25536 bytes left of 65536, giving 798 more, 2048 in all.
  // A page of 29 records ends the download (30 + 29 = 59), and a partial record's bytes count for
  // nothing.
  const Case kCases[] = {
      {"no records", "COUNT=0;", 300, {}, kServerLogEmpty, 0, 0},
      {"limit 0", "COUNT=50;", 0, full, kServerLogEmpty, 0, 0},
      {"no count key", "NUMBER=50;", 300, full, kServerLogEmpty, 0, 0},
      {"500 in 17 pages", "COUNT=500;", 2048, full, kServerLogDownloaded, 500, 17},
      {"count 10, full first page", "COUNT=10;", 300, full, kServerLogDownloaded, 10, 1},
      {"29 ends", "COUNT=100;", 300, {30 * 32, 29 * 32}, kServerLogDownloaded, 59, 2},
      {"partial record ignored", "COUNT=100;", 300, {30 * 32 + 16, 10 * 32 + 31}, kServerLogDownloaded, 40, 2},
      {"empty page ends", "COUNT=100;", 300, {30 * 32, 0}, kServerLogDownloaded, 30, 2},
      {"5000 stops at 2048", "COUNT=5000;", 2048, full, kServerLogDownloaded, 2048, 69},
      {"oversized page cut at the room", "COUNT=5000;", 2048, std::vector<int>(3, 40000), kServerLogDownloaded, 2048, 2},
      {"failed page", "COUNT=100;", 300, {30 * 32, -1}, kServerLogFailed, 30, 2},
  };
  for (const Case& c : kCases) {
    ScriptedLog log{c.countReply, c.pages};
    std::vector<std::uint8_t> buffer(65536, 0);
    // Starts at 99, so every case shows that the count is written, empty results included.
    std::uint32_t count = 99;
    EXPECT_EQ(DownloadServerLog(log.exchange(), buffer, c.limit, count), c.result) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    // states holds the COUNT request plus one entry per page request.
    EXPECT_EQ(log.states.size() - 1, c.pageRequests) << c.name;
    if (c.pageRequests > 0) {
      // The first page request asks for LAST, and later ones ask for PRE.
      EXPECT_EQ(log.states[1], "LAST") << c.name;
      if (c.pageRequests > 1) {
        EXPECT_EQ(log.states[2], "PRE") << c.name;
      }
      EXPECT_EQ(log.progress.front(), std::make_pair(PROGRESS_SHOW, 0)) << c.name;
      EXPECT_EQ(log.progress.back(), std::make_pair(PROGRESS_HIDE, 0)) << c.name;
      for (const auto& [code, value] : log.progress) {
        if (code == PROGRESS_POS) {
          // No progress position passes the limit.
          EXPECT_LE(value, std::min<int>(c.limit, 5000)) << c.name;
        }
      }
    } else {
      EXPECT_TRUE(log.progress.empty()) << c.name << ": no bar without pages";
    }
  }
}

TEST(ServerLogDownload, FailedCountShowsNoBarAndAStopPostsNothing) {
  using namespace sd;
  ScriptedLog failing{"COUNT=5;", {}};
  std::uint32_t count = 0;
  std::vector<std::uint8_t> buffer(65536, 0);
  sd::ServerLogExchange broken = failing.exchange();
  // Every request fails, COUNT included, so the download fails before any page and never shows the
  // bar.
  broken.request = [](std::string_view, std::span<std::uint8_t>, std::uint32_t&) { return false; };
  EXPECT_EQ(DownloadServerLog(broken, buffer, 300, count), kServerLogFailed);
  EXPECT_TRUE(failing.progress.empty());

  ScriptedLog stopped{"COUNT=500;", std::vector<int>(20, 30 * 32)};
  // stop turns true after the fourth request, COUNT plus three pages. No fifth request is made,
  // and the bar is still hidden at the end.
  stopped.stopAfter = 3;
  EXPECT_EQ(DownloadServerLog(stopped.exchange(), buffer, 2048, count), kServerLogStopped);
  EXPECT_EQ(stopped.states.size(), 4u);
  EXPECT_EQ(stopped.progress.back(), std::make_pair(PROGRESS_HIDE, 0));
}

}  // namespace
