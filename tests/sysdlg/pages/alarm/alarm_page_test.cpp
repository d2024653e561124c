/*
 * Tests the Alarm page's pure rules and its widgets against the device simulator. The method rules
 * map a method byte to its next value on an e-mail or FTP click, and the duration lists depend on
 * the model family. Widget tests build a 24-byte ALARM image with AlarmImage, open the sheet on a
 * simulated device, and change controls by id. They then click apply and compare the ALARM bodies
 * the simulator received, expecting none when nothing in the image changed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/kernel_object.h"
#include "sysdlg/pages/alarm/alarm_rules.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;
namespace ts = tavix::sections;

namespace {

// The method byte behaves as bits: 1 is e-mail, 2 is FTP and 3 is both. A click toggles its own
// bit but never reaches 0, so from 1 an e-mail click stays at 1.
TEST(AlarmMethod, EmailAndFtpClicksFollowTheirTransitions) {
  struct Case {
    BYTE from, afterEmail, afterFtp;
  };
  // Worked row: from 3, an e-mail click clears the e-mail bit to give 2, and an FTP click clears
  // the FTP bit to give 1.
  constexpr Case kCases[] = {{0, 1, 2}, {1, 1, 3}, {2, 3, 2}, {3, 2, 1}};
  for (const Case& c : kCases) {
    EXPECT_EQ(tavix::sysdlg::MethodAfterEmail(c.from), c.afterEmail) << int(c.from);
    EXPECT_EQ(tavix::sysdlg::MethodAfterFtp(c.from), c.afterFtp) << int(c.from);
  }
}

// Each text pads its number with blanks to a fixed column; AUTO has no padding. The other family
// gets an empty list.
TEST(AlarmDuration, EachFamilyListsItsOwnBlankPaddedTexts) {
  struct Case {
    ts::Family family;
    std::vector<std::string> texts;
  };
  const Case kCases[] = {
      {ts::kFamilyDvr, {"5      SEC", "10     SEC", "20     SEC", "40     SEC"}},
      {ts::kFamilyK47R, {"3      SEC", "15     SEC", "30     SEC", "1      MIN", "30     MIN", "AUTO"}},
      {ts::kFamilyH6N, {"3      SEC", "15     SEC", "30     SEC", "1      MIN", "30     MIN", "AUTO"}},
      {ts::kFamilyOther, {}},
  };
  for (const Case& c : kCases) {
    const auto texts = tavix::sysdlg::DurationTexts(c.family);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.end()), c.texts) << c.family;
  }
}

// Byte layout of the section: post count at 2, method at 3, picture size at 5, duration
// little-endian at 6–7, source at 9. All other bytes stay zero, so an expected body differs from
// the sent one only in these fields.
std::vector<unsigned char> AlarmImage(BYTE post, BYTE method, BYTE pictureSize, int duration, BYTE source = 0) {
  std::vector<unsigned char> alarm(24, 0);
  alarm[2] = post;
  alarm[3] = method;
  alarm[5] = pictureSize;
  // For example, a duration of 65535 gives bytes 0xFF 0xFF, and 20 gives 0x14 0x00.
  alarm[6] = static_cast<unsigned char>(duration & 0xFF);
  alarm[7] = static_cast<unsigned char>(duration >> 8);
  alarm[9] = source;
  return alarm;
}

class AlarmPage : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  // isVisibleTo asks relative to the page, so the answer does not depend on whether the sheet
  // itself is on screen.
  bool shown(int id) const { return on(PageNumber::Alarm, id)->isVisibleTo(sheet->page(PageNumber::Alarm)); }
  void apply() const { button(8001)->click(); }
};

// Each model is opened with a fresh simulator, because the rows are chosen when the page is built.
TEST_F(AlarmPage, ShowsTheRowsOfEachModel) {
  struct Case {
    std::vector<std::string> args;
    bool recordRow, sourceGroup, autoSwitch;
  };
  const Case kCases[] = {{{"--model", "P20T"}, false, false, false},
                         {{"--model", "H61N"}, true, false, false},
                         {{"--model", "K47R"}, true, true, false},
                         {{"--model", "K41R", "--multich", "1"}, false, false, true},
                         {{"--model", "K41R", "--multich", "0"}, false, false, false}};
  for (const Case& c : kCases) {
    Devsim devsim(c.args);
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Alarm")) << c.args[1];
    for (int id : {1440, 1441, 1442}) EXPECT_EQ(shown(id), c.recordRow) << c.args[1] << " " << id;
    EXPECT_EQ(shown(1355), c.sourceGroup) << c.args[1];
    EXPECT_EQ(shown(1461), c.autoSwitch) << c.args[1];
    EXPECT_TRUE(shown(1068));
    // These ids must not exist on the page at all, not merely be hidden.
    for (int hidden : {1320, 1321, 1322, 1336, 1337, 1443, 1444}) EXPECT_EQ(on(PageNumber::Alarm, hidden), nullptr);
  }
}

// Method 0 means the trigger is off: radio 1293 is checked and both method boxes are greyed out.
TEST_F(AlarmPage, ADisabledTriggerGreysTheMethodAndEnableChecksEmailOnly) {
  Devsim devsim({"--section", sectionArg("ALARM", AlarmImage(1, 0, 3, 5))});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Alarm"));
  auto* email = on<QCheckBox>(PageNumber::Alarm, 1318);
  auto* ftp = on<QCheckBox>(PageNumber::Alarm, 1319);
  EXPECT_TRUE(on<QRadioButton>(PageNumber::Alarm, 1293)->isChecked());
  EXPECT_FALSE(email->isEnabled());
  EXPECT_FALSE(ftp->isEnabled());
  on<QRadioButton>(PageNumber::Alarm, 1292)->click();
  EXPECT_TRUE(email->isChecked());
  EXPECT_FALSE(ftp->isChecked());
  EXPECT_FALSE(on<QRadioButton>(PageNumber::Alarm, 1293)->isChecked());
  ftp->click();
  EXPECT_TRUE(email->isChecked() && ftp->isChecked());
  ftp->click();
  EXPECT_TRUE(email->isChecked());
  EXPECT_FALSE(ftp->isChecked());
  // Clicking e-mail while it is the only method left does not clear it, matching the rule that 1
  // stays 1.
  email->click();
  EXPECT_TRUE(email->isChecked());
}

// Duration 7 matches no entry, so the combo shows no selection. Because no byte changes, apply
// sends no body.
TEST_F(AlarmPage, AnUnknownDurationShowsNoChoiceAndIsNotRewritten) {
  Devsim devsim({"--section", sectionArg("ALARM", AlarmImage(4, 1, 3, 7))});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Alarm"));
  EXPECT_EQ(on<QComboBox>(PageNumber::Alarm, 1294)->currentIndex(), -1);
  on<QRadioButton>(PageNumber::Alarm, 1292)->click();  // method 1 as before: nothing changes
  apply();
  EXPECT_TRUE(Bodies(devsim, "ALARM").empty());
}

// Post count 15 has no entry in combo 1296, so it shows index -1. Only the duration bytes are
// rewritten, and index 2 is expected to write 20.
TEST_F(AlarmPage, APictureSizeAndAPostCountOutsideTheListSurviveADurationChange) {
  Devsim devsim({"--section", sectionArg("ALARM", AlarmImage(15, 3, 1, 5))});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Alarm"));
  EXPECT_EQ(on<QComboBox>(PageNumber::Alarm, 1296)->currentIndex(), -1);
  on<QComboBox>(PageNumber::Alarm, 1294)->setCurrentIndex(2);
  apply();
  const auto bodies = Bodies(devsim, "ALARM");
  ASSERT_EQ(bodies.size(), 1u);
  const std::string want = [] {
    auto image = AlarmImage(15, 3, 1, 20);
    return std::string(image.begin(), image.end());
  }();
  EXPECT_EQ(bodies[0], want);
}

// On a K47R, post index 9 is expected as byte 10, duration index 5 (AUTO) as 65535, and radio 1483
// as source 0x04.
TEST_F(AlarmPage, ChangedValuesReachTheirBytes) {
  Devsim devsim({"--model", "K47R", "--section", sectionArg("ALARM", AlarmImage(1, 1, 3, 3, 0))});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Alarm"));
  on<QCheckBox>(PageNumber::Alarm, 1319)->click();  // e-mail and FTP
  on<QComboBox>(PageNumber::Alarm, 1296)->setCurrentIndex(9);
  on<QComboBox>(PageNumber::Alarm, 1294)->setCurrentIndex(5);
  on<QRadioButton>(PageNumber::Alarm, 1483)->click();  // input 3 from CH2
  EXPECT_TRUE(on<QRadioButton>(PageNumber::Alarm, 1483)->isChecked());
  EXPECT_FALSE(on<QRadioButton>(PageNumber::Alarm, 1482)->isChecked());
  apply();
  const auto bodies = Bodies(devsim, "ALARM");
  ASSERT_EQ(bodies.size(), 1u);
  auto want = AlarmImage(10, 3, 3, 65535, 0x04);
  EXPECT_EQ(bodies[0], std::string(want.begin(), want.end()));
}

TEST_F(AlarmPage, LocalOptionsGoToTheSettingsOnApply) {
  Devsim devsim({"--model", "K41R", "--multich", "1"});
  ASSERT_TRUE(open(devsim));
  // The flags are set after the first open, and reopen rebuilds the page so it reads them.
  app->b_MultiChannel = 1;
  app->CSettingINI.m_bAlarmAutoSwitchVideo = 0;
  ASSERT_TRUE(reopen());
  ASSERT_TRUE(select("Alarm"));
  on<QCheckBox>(PageNumber::Alarm, 1461)->click();
  EXPECT_TRUE(on<QCheckBox>(PageNumber::Alarm, 1461)->isChecked());
  apply();
  EXPECT_EQ(app->CSettingINI.m_bAlarmAutoSwitchVideo.load(), 1);
  // The auto-switch option is stored only in the local settings, so no ALARM body is sent.
  EXPECT_TRUE(Bodies(devsim, "ALARM").empty());
}

TEST_F(AlarmPage, AlarmRefreshClearsTheAlarmStateAndSendsNothing) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Alarm"));
  // A nonzero alarm word lets the test show that Refresh clears it.
  app->C_RtpHeader.m_wAlarmData = 0x0105;
  on<QPushButton>(PageNumber::Alarm, 1068)->click();
  EXPECT_EQ(app->C_RtpHeader.m_wAlarmData.load(), 0);
  apply();
  EXPECT_TRUE(Bodies(devsim, "ALARM").empty());
}

}  // namespace
