/*
 * Tests the SNTP page of the system dialog against a simulated device. The first test calls
 * BuildSyncTimeQuery directly and checks the exact request target for each mode. The fixture tests
 * open the sheet on the "Server Time Config" page and drive its radios, lists and buttons. They
 * then read back the requests the simulator logged, in the order it got them, or any message boxes
 * that were shown.
 */
#include <gtest/gtest.h>

#include <QDateEdit>

#include "sysdlg/pages/network/sntp_query.h"
#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::sysdlg::SntpRecord;
using tavix::testsupport::Devsim;

namespace {

// Builds an SNTP record from its four fields so each case fits on one line.
SntpRecord Record(BYTE mode, BYTE noServer, std::string server, int zone) {
  SntpRecord record;
  record.mode = mode;
  record.noServer = noServer;
  record.server = std::move(server);
  record.zoneIndex = zone;
  return record;
}

// A non-zero mode sends ServerMode, the server name unless noServer is set, NationID and the zone
// offset as Hour/Minute. Mode 0 sends the given local time instead, so 13:02:09 becomes
// Hour=13&Minute=2&Second=9.
TEST(SyncTimeQuery, CarriesTheServerOrTheUsersTimeInOrder) {
  const QDateTime time(QDate(2007, 5, 4), QTime(13, 2, 9));
  struct Case {
    SntpRecord record;
    tavix::sysdlg::ZoneOffsets offsets;
    const char* target;
  };
  // The third case shows the server name percent-encoded: "a&b=c d" becomes "a%26b%3Dc%20d", so
  // its '&' and '=' cannot split the query.
  const Case kCases[] = {
      {Record(1, 0, "ntp.example", 27), {1, 0},
       "/SyncTime.cgi?Cookie=S1&Mode=1&ServerMode=0&Server=ntp.example&NationID=27&Hour=1&Minute=0"},
      {Record(1, 1, "", 18), {-3, -30}, "/SyncTime.cgi?Cookie=S1&Mode=1&ServerMode=1&NationID=18&Hour=-3&Minute=-30"},
      {Record(2, 0, "a&b=c d", 49), {5, 45},
       "/SyncTime.cgi?Cookie=S1&Mode=2&ServerMode=0&Server=a%26b%3Dc%20d&NationID=49&Hour=5&Minute=45"},
      {Record(0, 0, "ntp", 3), {}, "/SyncTime.cgi?Cookie=S1&Mode=0&Year=2007&Month=5&Day=4&Hour=13&Minute=2&Second=9"},
  };
  for (const Case& c : kCases)
    EXPECT_EQ(tavix::sysdlg::BuildSyncTimeQuery("S1", c.record, time, c.offsets).Target(), c.target);
  // rfind(prefix, 0) == 0 is a starts-with check: an empty cookie drops the Cookie parameter, so
  // Mode comes first.
  EXPECT_EQ(tavix::sysdlg::BuildSyncTimeQuery("", Record(0, 0, "", 0), time, {}).Target().rfind("/SyncTime.cgi?Mode=0", 0), 0u);
}

class SntpPage : public ::testing::Test, protected tavix::test::PagesFixture {
 protected:
  // Asks about visibility relative to the page, so the result holds even when the sheet window
  // itself is not on screen.
  bool visible(int id) const { return on(PageNumber::Sntp, id)->isVisibleTo(sheet->page(PageNumber::Sntp)); }
  // Keeps only the two paths this page uses, in arrival order, so other traffic from the sheet
  // cannot shift the order the test compares.
  std::vector<std::string> paths(const Devsim& devsim) const {
    std::vector<std::string> seen;
    for (const auto& request : devsim.requests())
      if (request.path == "/SyncTime.cgi" || request.path == "/SetSysCfg.cgi") seen.push_back(request.path);
    return seen;
  }
};

TEST_F(SntpPage, TheModeSwitchesBetweenServerControlsAndTheUsersPickers) {
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Server Time Config"));
  // Clicking 1450 shows 239 and 238 and hides the zone list 1195 and the server edit 1040;
  // clicking 1449 reverses that.
  on<QRadioButton>(PageNumber::Sntp, 1450)->click();
  EXPECT_TRUE(visible(239));
  EXPECT_TRUE(visible(238));
  EXPECT_FALSE(visible(1195));
  EXPECT_FALSE(visible(1040));
  on<QRadioButton>(PageNumber::Sntp, 1449)->click();
  EXPECT_FALSE(visible(239));
  EXPECT_TRUE(visible(1195));
}

TEST_F(SntpPage, SyncTimeGoesBeforeTheSectionAndCarriesTheServerWhole) {
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Server Time Config"));
  on<QRadioButton>(PageNumber::Sntp, 1449)->click();
  on<QRadioButton>(PageNumber::Sntp, 1452)->click();
  type(on<QLineEdit>(PageNumber::Sntp, 1040), "a&b=c d");
  on<QComboBox>(PageNumber::Sntp, 1195)->setCurrentIndex(49);
  on<QPushButton>(PageNumber::Sntp, 1068)->click();
  // The requests arrive asynchronously, so events are pumped until both have been logged;
  // comparing any sooner could see only one.
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return paths(devsim).size() >= 2; }));
  EXPECT_EQ(paths(devsim), (std::vector<std::string>{"/SyncTime.cgi", "/SetSysCfg.cgi"}));
  const auto sync = devsim.requestsTo("/SyncTime.cgi");
  EXPECT_EQ(sync[0].status, 200);
  // The device receives the server name still encoded, and zone index 49 yields the offset +5:45.
  EXPECT_EQ(sync[0].param("Server"), "a%26b%3Dc%20d");
  EXPECT_EQ(sync[0].param("Hour"), "5");
  EXPECT_EQ(sync[0].param("Minute"), "45");
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(SntpPage, AFailedSyncSaysTheCommandTimedOut) {
  Devsim devsim({"--model", "P20T"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Server Time Config"));
  // Makes the simulator answer SyncTime.cgi with status 500; the page reports any failed sync as a
  // timeout.
  devsim.setControl("/SyncTime.cgi=status-500\n");
  on<QPushButton>(PageNumber::Sntp, 1068)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Send command timeout"});
}

TEST_F(SntpPage, ApplyStoresAChangedZoneInSntp) {
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Server Time Config"));
  on<QComboBox>(PageNumber::Sntp, 1195)->setCurrentIndex(18);
  // Button 8001 applies the sheet; a changed zone must produce exactly one SetSysCfg.cgi request,
  // with the SNTP option.
  button(8001)->click();
  const auto sets = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].param("Option"), "SNTP");
}

}  // namespace
