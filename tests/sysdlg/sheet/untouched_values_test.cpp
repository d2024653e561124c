// Values the user did not change go back as the device or the settings gave them, even where a
// control cannot show them as they are.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>

#include "app/kernel_object.h"
#include "sysdlg/sheet/recorder_pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// The fixture adds only Filled; each test opens a sheet over a Devsim, selects pages and applies
// with button 8001.
class UntouchedValues : public ::testing::Test, protected tavix::test::RecorderPagesFixture {
 protected:
  // A section image of equal bytes; Filled(772, 70) sets every DVRLIVE byte to 70.
  static std::vector<unsigned char> Filled(std::size_t size, unsigned char byte) { return std::vector<unsigned char>(size, byte); }
};

// The record path holds bytes that are not UTF-8; opening File Path and applying must leave all
// three settings byte for byte.
TEST_F(UntouchedValues, FilePathKeepsAllThreeSettingsWhenOpenedAndApplied) {
  app->CSettingINI.m_strSnapshotPath.set("/shots/here");
  app->CSettingINI.m_strRecordPath.set("/records/\xE9t\xE9");  // not UTF-8
  app->CSettingINI.m_strTriggerWavPath.set("/sounds/bell.wav");
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("File Path"));
  button(8001)->click();
  EXPECT_EQ(app->CSettingINI.m_strSnapshotPath.get(), "/shots/here");
  EXPECT_EQ(app->CSettingINI.m_strRecordPath.get(), "/records/\xE9t\xE9");
  EXPECT_EQ(app->CSettingINI.m_strTriggerWavPath.get(), "/sounds/bell.wav");
}

// With every DVRLIVE byte at 70, the editor shows 70 as it came, and OK without typing leaves
// nothing changed, so no section is sent.
TEST_F(UntouchedValues, DetectionEditorOkKeepsStoredValuesAboveTheirRange) {
  Devsim devsim({"--firmware", "1058", "--section", sectionArg("DVRLIVE", Filled(772, 70))});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Detection"));
  pick(on<QTreeWidget>(PageNumber::Detection, 1413), 1);
  QString shown;
  // The callback runs on the editor dialog that button 1068 opens, before its OK.
  answer([&shown](QDialog& dialog) { shown = dialog.findChild<QLineEdit*>("1420")->text(); });
  on<QPushButton>(PageNumber::Detection, 1068)->click();
  EXPECT_EQ(shown, "70");
  button(8001)->click();
  EXPECT_TRUE(tavix::test::SetOptions(devsim).empty());
}

// Typing 14 into one field changes one byte only: of 772 bytes, exactly one becomes 14 and the
// other 771 keep 70.
TEST_F(UntouchedValues, DetectionEditorStillClampsATypedValue) {
  Devsim devsim({"--firmware", "1058", "--section", sectionArg("DVRLIVE", Filled(772, 70))});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Detection"));
  pick(on<QTreeWidget>(PageNumber::Detection, 1413), 1);
  answer([](QDialog& dialog) { type(dialog.findChild<QLineEdit*>("1417"), "14"); });
  on<QPushButton>(PageNumber::Detection, 1068)->click();
  button(8001)->click();
  const std::string live = Body(devsim, "DVRLIVE");
  ASSERT_EQ(live.size(), 772u);
  EXPECT_EQ(std::count(live.begin(), live.end(), 14), 1);
  EXPECT_EQ(std::count(live.begin(), live.end(), 70), 771);
}

// SMTP byte 5 is 2, neither 0 nor 1, yet radio 1380 shows checked. Left alone it is not sent;
// clicking 1381 sends SMTP alone, with byte 5 as 0.
TEST_F(UntouchedValues, DdnsSwitchOtherThanZeroOrOneStaysUnlessPicked) {
  std::vector<unsigned char> smtp(440, 0);
  smtp[5] = 2;
  for (bool pick : {false, true}) {
    Devsim devsim({"--section", sectionArg("SMTP", smtp)});
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("DDNS"));
    EXPECT_TRUE(on<QRadioButton>(PageNumber::Ddns, 1380)->isChecked());
    if (pick) on<QRadioButton>(PageNumber::Ddns, 1381)->click();
    button(8001)->click();
    if (!pick) {
      EXPECT_TRUE(tavix::test::SetOptions(devsim).empty());
      continue;
    }
    ASSERT_EQ(tavix::test::SetOptions(devsim), std::vector<std::string>{"SMTP"});
    EXPECT_EQ(Body(devsim, "SMTP")[5], 0);
  }
}

// Each case gives one recorder value the Date page cannot show; applying the page untouched must
// post no /SetDvrDate.cgi, and values.front() labels a failure.
TEST_F(UntouchedValues, DateValuesThePageCannotShowAreNotSent) {
  const std::vector<std::string> kCases[] = {{"DAYLIGHTSAVING=2"}, {"YEAR=1700"}, {"YEAR=65535"}, {"MONTH=13"}};
  for (const auto& values : kCases) {
    std::vector<std::string> args{"--firmware", "1058"};
    for (const std::string& value : values) args.insert(args.end(), {"--recorder-value", value});
    Devsim devsim(args);
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Date"));
    button(8001)->click();
    EXPECT_TRUE(devsim.requestsTo("/SetDvrDate.cgi").empty()) << values.front();
  }
}

// Clicking the radio that is already checked counts as a pick: one set, with CHDAYLIGHT 1 and
// DAYLIGHTSAVING 1, and CHDATE 0 since the date was left.
TEST_F(UntouchedValues, APickedDaylightSwitchIsSent) {
  Devsim devsim({"--firmware", "1058", "--recorder-value", "DAYLIGHTSAVING=2"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Date"));
  EXPECT_TRUE(on<QRadioButton>(PageNumber::Date, 1482)->isChecked());
  on<QRadioButton>(PageNumber::Date, 1482)->click();
  button(8001)->click();
  const auto sets = devsim.requestsTo("/SetDvrDate.cgi");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].param("CHDAYLIGHT"), "1");
  EXPECT_EQ(sets[0].param("DAYLIGHTSAVING"), "1");
  EXPECT_EQ(sets[0].param("CHDATE"), "0");
}

// A text that fills its field is shown whole, though the user could not type it, and goes back as it came.
TEST_F(UntouchedValues, TextsFillingTheirFieldAreShownWholeAndNotSent) {
  // PPPOE bytes 4 to 35 hold 32 'u' and bytes 36 to 67 hold 32 'p'. SMTP bytes 72 to 87 hold 16
  // 'm'. SYSTEM bytes 4 to 19 hold 16 'x', with TITLE after them.
  std::vector<unsigned char> pppoe(68, 0);
  std::fill(pppoe.begin() + 4, pppoe.begin() + 36, 'u');
  std::fill(pppoe.begin() + 36, pppoe.begin() + 68, 'p');
  std::vector<unsigned char> smtp(440, 0);
  std::fill(smtp.begin() + 72, smtp.begin() + 88, 'm');
  std::vector<unsigned char> system(36, 0);
  std::fill(system.begin() + 4, system.begin() + 20, 'x');
  std::copy_n("TITLE", 5, system.begin() + 20);
  Devsim devsim({"--model", "K47R", "--firmware", "1100", "--section", sectionArg("PPPOE", pppoe), "--section",
                 sectionArg("SMTP", smtp), "--section", sectionArg("SYSTEM", system)});
  ASSERT_TRUE(open(devsim));
  EXPECT_EQ(on<QLineEdit>(PageNumber::Network, 1043)->text(), QString(32, 'u'));
  ASSERT_TRUE(select("Mail"));
  // The extension is read whole (16 bytes) though the page lets the user type 30 characters in all.
  EXPECT_EQ(on<QLineEdit>(PageNumber::Mail, 1045)->text(), QString(15, 'm') + QString(16, 'x'));
  // Nothing was edited, so no section goes out even though these texts are longer than the fields
  // let a user type.
  button(8001)->click();
  EXPECT_TRUE(tavix::test::SetOptions(devsim).empty());
}

// The checks take é as two bytes against a 30-byte limit for the user name. Forty single inserts
// stop at 15 of them, 'a' plus 14 plus 'b' fits, and 30 'a' refuse a four-byte emoji.
TEST_F(UntouchedValues, ALimitedTextRefusesTypingBeyondItsBytes) {
  Devsim devsim({"--model", "K47R", "--firmware", "1100"});
  ASSERT_TRUE(open(devsim));
  // Only boxes raised by the typing below are counted.
  clearBoxes();
  QLineEdit* user = on<QLineEdit>(PageNumber::Network, 1043);
  user->clear();
  user->setFocus();
  for (int i = 0; i < 40; ++i) user->insert("\u00e9");
  EXPECT_EQ(user->text(), QString(15, QChar(0xE9)));
  // A paste that does not fit is refused whole, wherever it goes in; one that fits goes in.
  user->setText("ab");
  user->setCursorPosition(1);
  // This 40-é-plus-emoji paste at position 1 is refused whole, so text and cursor stay as they
  // were.
  user->insert(QString(40, QChar(0xE9)) + "\U0001F600");
  EXPECT_EQ(user->text(), "ab");
  EXPECT_EQ(user->cursorPosition(), 1);
  // Fourteen é fit between 'a' and 'b', and the cursor ends after them at 15.
  user->insert(QString(14, QChar(0xE9)));
  EXPECT_EQ(user->text(), "a" + QString(14, QChar(0xE9)) + "b");
  EXPECT_EQ(user->cursorPosition(), 15);
  user->setText(QString(30, 'a'));
  user->setCursorPosition(30);
  user->insert("\U0001F600");
  EXPECT_EQ(user->text(), QString(30, 'a'));
  // The same for a password field, whose edits keep less history.
  QLineEdit* password = on<QLineEdit>(PageNumber::Network, 1044);
  ASSERT_EQ(password->echoMode(), QLineEdit::Password);
  password->setText(QString(29, 'p'));
  password->setCursorPosition(29);
  password->insert(QString(3, QChar(0xE9)));
  EXPECT_EQ(password->text(), QString(29, 'p'));
  password->insert(QString(1, QChar(0xE9)));
  EXPECT_EQ(password->text(), QString(29, 'p') + QChar(0xE9));
  // The notices are read only after processEvents; each field gives one notice, though the user
  // name refused input more than once.
  QCoreApplication::processEvents();
  const QString tooLong = "The text is too long for the device. Shorten it in:\n";
  EXPECT_EQ(boxTexts(), (std::vector<QString>{tooLong + "User Name", tooLong + "Password"}));
}

// A saved maximum of 5000 shows as 2048; applying with the field untouched keeps 5000 rather than
// the shown 2048.
TEST_F(UntouchedValues, SearchListShowsASavedMaximumAboveTheDownloadLimitAsTheLimitAndKeepsIt) {
  app->CSettingINI.m_wSearchListMaxNumber = 5000;
  Devsim devsim({"--firmware", "1058"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Search List"));
  EXPECT_EQ(on<QLineEdit>(PageNumber::SearchList, 1040)->text(), "2048");
  button(8001)->click();
  EXPECT_EQ(app->CSettingINI.m_wSearchListMaxNumber.load(), 5000);
}

}  // namespace
