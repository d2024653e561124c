// The recorder's own requests against the device simulator.
#include "app/recorder_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/recorder_session_fixture.h"
#include "app/search_list_download.h"
#include "net/cgi_query.h"

using tavix::app::DownloadSearchList;
using tavix::testsupport::Devsim;

namespace {

// Collects what DownloadSearchList reports, so a test can check the order of its steps: each
// progress callback is kept as a (state, value) pair and each requested pause as its length in
// milliseconds.
class RecorderRequestsTest : public tavix::test::RecorderSessionTest {
 protected:
  // Clears both vectors first, so a test that calls this more than once, such as the case loop
  // below, sees only the current download. The page requests go through RequestSearchPage, using
  // the session id that logIn stored.
  tavix::app::SearchListDownload download(int hdd, int listType, unsigned max) {
    pauses.clear();
    progress.clear();
    return DownloadSearchList(tavix::app::RequestSearchPage, g_szSessionID.get(), hdd, listType, max,
                              [this](int state, int value) { progress.push_back({state, value}); },
                              [this](int ms) { pauses.push_back(ms); });
  }
  std::vector<std::pair<int, int>> progress;
  std::vector<int> pauses;
};

TEST_F(RecorderRequestsTest, ReadsTheDiskList) {
  // The simulator is given three disks, and the third entry of the parsed list must be named
  // "EXT-01".
  Devsim devsim({"--disks", "0,2,4"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  auto reply = tavix::app::RequestDvrHddList();
  ASSERT_TRUE(reply);
  auto list = tavix::net::HddList(*reply);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].name, "EXT-01");
}

TEST_F(RecorderRequestsTest, ShortDiskListIsAFailure) {
  // The disk-list reply is cut to 20 bytes, and RequestDvrHddList must then report failure instead
  // of a partial list.
  Devsim devsim({"--hdd-reply-bytes", "20"});
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  EXPECT_FALSE(tavix::app::RequestDvrHddList());
}

// For each case, states lists the STATE parameter of every GetSearchList request, in order. With
// the default recordings and a maximum of 128, pages of 20, 20 and 4 give 44 records, and the
// short page of 4 ends the paging. A maximum of 30 stops after two requests holding 30 records. A
// maximum of 0 sends no request at all.
TEST_F(RecorderRequestsTest, SearchListPagesUntilAShortPageOrTheMaximum) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int listType;
    unsigned max;
    int message;
    std::size_t records;
    std::vector<std::string> states;
  };
  const Case cases[] = {
      {"20/20/4 with 128", {}, 0, 128, 0, 44, {"LAST", "PREV", "PREV"}},
      {"maximum 30", {}, 0, 30, 0, 30, {"LAST", "PREV"}},
      {"first page empty", {"--recordings", "0"}, 0, 128, 4110, 0, {"LAST"}},
      {"maximum 0", {}, 0, 0, 4110, 0, {}},
      {"page claims more than it holds", {"--search-overclaim", "2"}, 0, 128, 4065, 0, {"LAST"}},
  };
  for (const auto& c : cases) {
    // A new simulator for each case, so requestsTo counts only the requests made by this case.
    Devsim devsim(c.args);
    ASSERT_TRUE(devsim.started()) << c.what;
    ASSERT_TRUE(logIn(devsim)) << c.what;
    auto result = download(0, c.listType, c.max);
    EXPECT_EQ(result.messageId, c.message) << c.what;
    EXPECT_EQ(result.records.size(), c.records) << c.what;
    std::vector<std::string> states;
    for (const auto& r : devsim.requestsTo("/GetSearchList.cgi")) {
      // A request without STATE is recorded as "?", so it shows up in the comparison rather than
      // being skipped.
      states.push_back(r.param("STATE").value_or("?"));
      EXPECT_EQ(r.param("HDD"), "0") << c.what;
      EXPECT_EQ(r.param("TYPE"), "8") << c.what;
    }
    EXPECT_EQ(states, c.states) << c.what;
    // Whether the download succeeds, stops at the maximum or fails, the last progress state must
    // be 4, even in the maximum-0 case that sends nothing. An empty progress list is read as 0, so
    // it fails.
    EXPECT_EQ(progress.empty() ? 0 : progress.back().first, 4) << c.what;
  }
}

TEST_F(RecorderRequestsTest, ShortLastPagePausesBeforeTheList) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  // With the default recordings, progress starts at (1, 0), then reports the maximum of 128, and
  // its next-to-last entry reports the 44 records taken. Exactly one pause of 500 ms is requested.
  auto result = download(0, 0, 128);
  EXPECT_EQ(pauses, std::vector<int>{500});
  EXPECT_EQ(progress.front(), std::make_pair(1, 0));
  EXPECT_EQ(progress[1], std::make_pair(2, 128));
  EXPECT_EQ(progress[progress.size() - 2], std::make_pair(3, 44));
}

TEST_F(RecorderRequestsTest, ListTypeOutsideTheTableSendsNoType) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  // List type 5 is outside the table, so the first page request must carry no TYPE parameter at
  // all.
  download(0, 5, 10);
  auto requests = devsim.requestsTo("/GetSearchList.cgi");
  ASSERT_FALSE(requests.empty());
  EXPECT_FALSE(requests[0].param("TYPE"));
}

TEST_F(RecorderRequestsTest, ListTypeFiltersTheRecordings) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  auto result = download(0, 1, 128);  // MANUAL
  ASSERT_FALSE(result.records.empty());
  for (const auto& r : result.records) EXPECT_EQ(r.event_code(), 48);
}

// Reads the date, changes only the end month through CompareDvrDate, sends it and reads it again;
// the day must be unchanged. The record settings then keep their current manual, event, overwrite
// and mode values while timer, quality and record fix are changed.
TEST_F(RecorderRequestsTest, DateAndRecordSettingsRoundTrip) {
  Devsim devsim;
  ASSERT_TRUE(devsim.started());
  ASSERT_TRUE(logIn(devsim));
  tavix::net::DvrDateValues date{};
  ASSERT_TRUE(tavix::app::RequestDvrDate(date));
  EXPECT_EQ(date[tavix::net::kDateYear], 2026);
  tavix::net::DvrDateControls controls;
  controls.format = date[tavix::net::kDateFormat];
  controls.daylightSaving = date[tavix::net::kDateDaylightSaving];
  controls.endMonth = 10;
  auto change = tavix::net::CompareDvrDate(date, controls);
  ASSERT_TRUE(tavix::app::SendDvrDate(change));
  tavix::net::DvrDateValues again{};
  ASSERT_TRUE(tavix::app::RequestDvrDate(again));
  EXPECT_EQ(again[tavix::net::kDateEndMonth], 10);
  EXPECT_EQ(again[tavix::net::kDateDay], date[tavix::net::kDateDay]);

  tavix::net::DvrRecordValues record{};
  ASSERT_TRUE(tavix::app::RequestRecordSetting(record));
  tavix::net::DvrRecordChoices choices;
  choices.manual = record[tavix::net::kRecManual];
  choices.event = record[tavix::net::kRecEvent];
  choices.timer = 1;
  choices.overwrite = record[tavix::net::kRecOverwrite];
  choices.qualityCode = 16;
  choices.recordMode = record[tavix::net::kRecMode];
  choices.recordFix = 0;
  ASSERT_TRUE(tavix::app::SendRecordSetting(record, choices));
  tavix::net::DvrRecordValues after{};
  ASSERT_TRUE(tavix::app::RequestRecordSetting(after));
  EXPECT_EQ(after[tavix::net::kRecTimer], 1);
  EXPECT_EQ(after[tavix::net::kRecQuality], 16);
  EXPECT_EQ(after[tavix::net::kRecRecordFix], 0);
}

// No simulator is needed: the answer depends only on the product id and firmware string set on
// app. For K41R the answer turns true at 1043, K47R is refused even at 1100, and K43R with "104"
// is accepted.
TEST_F(RecorderRequestsTest, CancelReachesOnlyRecordersFrom1043) {
  struct Case {
    const char* model;
    const char* firmware;
    bool reaches;
  };
  const Case cases[] = {{"K41R", "1042", false}, {"K41R", "1043", true}, {"K41R", "1100", true},
                        {"K47R", "1100", false}, {"K43R", "104", true}};
  for (const auto& c : cases) {
    app->str_ProductID.set(c.model);
    app->str_FWVersion.set(c.firmware);
    EXPECT_EQ(tavix::app::CancelReachesDevice(), c.reaches) << c.model << " " << c.firmware;
  }
}

}  // namespace
