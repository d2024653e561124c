/*
 * Tests the General branch pages "Online User Info", "File Path" and "Peripheral". Pure text
 * helpers are checked directly. The page behaviour is checked through PagesFixture on a Devsim,
 * with runner_'s handler answering the file and folder dialogs. The behaviour covered is section
 * layouts, visibility per model, paths stored at apply, and refused ids.
 */
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QStandardPaths>

#include "app/kernel_object.h"
#include "gui/dlg_get_path.h"
#include "sysdlg/controls/path_edit.h"
#include "sysdlg/pages/general/online_user_rows.h"
#include "sysdlg/pages/general/peripheral_page.h"
#include "sysdlg/sheet/pages_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;
namespace ts = tavix::sections;

namespace {

class CommonPages : public ::testing::Test, protected tavix::test::PagesFixture {
 protected:
  // isVisibleTo the page reports visibility as if the page were shown, so this works without
  // showing the sheet.
  bool visible(PageNumber page, int id) const { return on(page, id)->isVisibleTo(sheet->page(page)); }
};

// The picture size text depends on the family and on the flags in OnlineListKind. For DVR, index 1
// with the flag set reads 320*276 and index 2 without it reads 160*114; index 3 is past the list
// and reads "". Out-of-list levels and qualities also read "", and channel 0 reads "DVR" while
// others are padded, as in " 3".
TEST(OnlineUserTexts, FollowTheFamilyAndTheVideoStandard) {
  using tavix::sysdlg::OnlineListKind;
  struct Case {
    OnlineListKind kind;
    int size;
    const char* text;
  };
  const Case kCases[] = {{{ts::kFamilyK47R, true}, 0, "704*576"},        {{ts::kFamilyH6N, false}, 1, "352*240"},
                         {{ts::kFamilyP20T, true, true}, 2, "160*120"}, {{ts::kFamilyDvr, true}, 1, "320*276"},
                         {{ts::kFamilyDvr, false}, 2, "160*114"},      {{ts::kFamilyDvr, false}, 3, ""}};
  for (const Case& c : kCases) EXPECT_EQ(tavix::sysdlg::OnlinePictureSizeText(c.size, c.kind), c.text) << c.text;
  EXPECT_EQ(tavix::sysdlg::OnlineLevelText(20), "HIGH USER");
  EXPECT_EQ(tavix::sysdlg::OnlineLevelText(5), "");
  EXPECT_EQ(tavix::sysdlg::OnlineQualityText(1), "MIDDLE");
  EXPECT_EQ(tavix::sysdlg::OnlineQualityText(3), "");
  EXPECT_EQ(tavix::sysdlg::OnlineChannelText(0), "DVR");
  EXPECT_EQ(tavix::sysdlg::OnlineChannelText(3), " 3");
}

TEST_F(CommonPages, OnlineUsersListTheFirstFiveNamedEntriesAndRefreshFailureKeepsThem) {
  std::vector<unsigned char> online(240, 0);
  auto entry = [&](int i, const std::string& name, int level) {
    std::copy(name.begin(), name.end(), online.begin() + 24 * i);
    online[24 * i + 16] = 127;
    online[24 * i + 19] = static_cast<unsigned char>(i + 1);
    online[24 * i + 20] = static_cast<unsigned char>(level);
  };
  entry(0, "ann", 30);
  entry(2, "bo", 10);
  // Entry 1 has no name and entry 6 is past the first five, so only two rows are listed.
  entry(6, "late", 0);  // beyond the five the page lists
  Devsim devsim({"--section", sectionArg("ONLINE", online)});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Online User Info"));
  auto* list = on<QTreeWidget>(PageNumber::OnlineUser, 1349);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(0), "bo");
  EXPECT_EQ(list->topLevelItem(1)->text(1), "127.0.0.3");
  EXPECT_EQ(list->topLevelItem(1)->text(2), "NORMAL USER");

  // The next GetSysCfg answers 500, so the refresh shows the error box and leaves the two rows in
  // place.
  devsim.setControl("/GetSysCfg.cgi=status-500\n");
  on<QPushButton>(PageNumber::OnlineUser, 1311)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Get config Error!! Please Try again!!"});
  EXPECT_EQ(list->topLevelItemCount(), 2);
}

TEST_F(CommonPages, TheAlarmSoundRowShowsWhereAlarmsHaveSound) {
  struct Case {
    const char* model;
    bool sound;
  };
  constexpr Case kCases[] = {{"K41R", false}, {"K47R", true}, {"P20T", true}, {"H61N", true}};
  for (const Case& c : kCases) {
    Devsim devsim({"--model", c.model});
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("File Path"));
    EXPECT_TRUE(visible(PageNumber::FilePath, 1040)) << c.model;
    // K41R shows no alarm sound row, while the record folder row 1040 shows on every model.
    for (int id : {1350, 1042, 1316}) EXPECT_EQ(visible(PageNumber::FilePath, id), c.sound) << c.model << " " << id;
  }
}

TEST_F(CommonPages, ChosenFoldersAndSoundReachTheSettingsAtApplyEvenWhenAFolderCannotBeMade) {
  QTemporaryDir home;
  const QString blocked = home.path() + "/file";
  // A plain file is created so that "blocked/records" cannot be made as a folder.
  QFile(blocked).open(QIODevice::WriteOnly);
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("File Path"));
  runner_->setHandler([&](QDialog& dialog) {
    // The folder picker gets the blocked path; any other dialog is the file chooser for the sound.
    if (auto* picker = dynamic_cast<CDlgGetPath*>(&dialog)) {
      picker->SetPath(blocked + "/records");
      return CDlgGetPath::IDOK;
    }
    auto* chooser = dynamic_cast<QFileDialog*>(&dialog);
    chooser->selectFile(home.path() + "/bell.wav");
    return static_cast<int>(QDialog::Accepted);
  });
  on<QPushButton>(PageNumber::FilePath, 1314)->click();
  on<QPushButton>(PageNumber::FilePath, 1316)->click();
  type(on<QLineEdit>(PageNumber::FilePath, 1041), home.path() + "/shots");
  button(8001)->click();
  // The blocked folder is stored even though it could not be created.
  EXPECT_EQ(QString::fromStdString(app->CSettingINI.m_strRecordPath.get()), blocked + "/records");
  EXPECT_EQ(QString::fromStdString(app->CSettingINI.m_strTriggerWavPath.get()), home.path() + "/bell.wav");
  EXPECT_TRUE(QFileInfo(home.path() + "/shots").isDir());
}

// The alarm sound's box is read-only and only shows the chosen file: the settings get the chosen
// file whatever the box holds when the page is saved.
TEST_F(CommonPages, TheAlarmSoundIsTheChosenFileWhateverItsBoxShows) {
  QTemporaryDir home;
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("File Path"));
  runner_->setHandler([&](QDialog& chooser) {
    static_cast<QFileDialog&>(chooser).selectFile(home.path() + "/bell.wav");
    return static_cast<int>(QDialog::Accepted);
  });
  on<QPushButton>(PageNumber::FilePath, 1316)->click();
  // The box is given text that differs from the chosen file; apply must still store the chosen
  // file.
  on<QLineEdit>(PageNumber::FilePath, 1042)->setText(home.path() + "/bell.wav\u00ea");
  // Typing a folder saves the page at once.
  type(on<QLineEdit>(PageNumber::FilePath, 1041), home.path() + "/shots");
  button(8001)->click();
  EXPECT_EQ(QString::fromStdString(app->CSettingINI.m_strTriggerWavPath.get()), home.path() + "/bell.wav");
}

TEST_F(CommonPages, LongPathsShowTheirStartAndFileNameWithTheWholePathAsATip) {
  const QString folder = "/home/operator/recordings/site-one/with/a/long/folder/name/";
  app->CSettingINI.m_strTriggerWavPath.set((folder + "alarm.wav").toStdString());
  app->CSettingINI.m_strRecordPath.set((folder + "records").toStdString());
  app->CSettingINI.m_strSnapshotPath.set((folder + "shots").toStdString());
  Devsim devsim({"--model", "K47R"});
  ASSERT_TRUE(open(devsim));
  // The window is shown so the boxes have real widths to elide against.
  sheet->window()->show();
  ASSERT_TRUE(select("File Path"));
  const std::pair<int, QString> boxes[] = {{1042, "alarm.wav"}, {1040, "records"}, {1041, "shots"}};
  for (const auto& [id, name] : boxes) {
    auto* edit = on<tavix::sysdlg::PathEdit>(PageNumber::FilePath, id);
    ASSERT_NE(edit, nullptr) << id;
    EXPECT_EQ(edit->text(), folder + name) << id;
    EXPECT_EQ(edit->toolTip(), folder + name) << id;
    const QString shown = edit->shownText();
    // The shown text keeps the start and the file name, with the middle replaced by an ellipsis
    // (U+2026), and it fits within the box.
    EXPECT_TRUE(shown.startsWith("/home") && shown.endsWith("/" + name) && shown.contains(QChar(0x2026)))
        << id << " " << shown.toStdString();
    EXPECT_LT(edit->fontMetrics().horizontalAdvance(shown), edit->width()) << id;
  }
}

// An unknown code such as 12 gives an empty name.
TEST(PeripheralModels, TheSecondPageNamesNetworkRecorders) {
  EXPECT_STREQ(tavix::sysdlg::H6NPeripheralModelName(114), "4CH NETWORK DVR (BASIC)");
  EXPECT_STREQ(tavix::sysdlg::H6NPeripheralModelName(138), "4CH NETWORK MEPG2 DVR");
  EXPECT_STREQ(tavix::sysdlg::H6NPeripheralModelName(12), "");
}

TEST_F(CommonPages, PeripheralsShowTheirRatesAndModelsAndAChangedRateIsSent) {
  // The 16 bytes hold the device types at 2 and 3 and the two rates as 4-byte values at 4 and 8.
  std::vector<unsigned char> peri(16, 0);
  peri[2] = 25;  // device 1: PTZ(P-D)
  peri[3] = 12;  // device 2: a code outside the list
  const unsigned rates[] = {1200, 2400};
  for (int i = 0; i < 2; ++i)
    for (int b = 0; b < 4; ++b) peri[4 + 4 * i + b] = static_cast<unsigned char>(rates[i] >> (8 * b));
  peri[12] = 1;
  peri[13] = 2;
  Devsim devsim({"--model", "K47R", "--section", sectionArg("PERI", peri)});
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Peripheral"));
  EXPECT_EQ(on<QComboBox>(PageNumber::Peripheral, 1301)->currentIndex(), -1);  // 1200 is not listed
  EXPECT_EQ(on<QComboBox>(PageNumber::Peripheral, 1304)->currentText(), "2400");
  EXPECT_EQ(on<QComboBox>(PageNumber::Peripheral, 1302)->currentText(), "PTZ(P-D)");
  EXPECT_EQ(on<QComboBox>(PageNumber::Peripheral, 1303)->currentText(), "CAMERA");

  type(on<QLineEdit>(PageNumber::Peripheral, 1041), "300");
  // An id of 300 blocks leaving the page and raises a box giving the range.
  EXPECT_FALSE(select("General"));
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Enter an ID from 0 to 255."});
  type(on<QLineEdit>(PageNumber::Peripheral, 1041), "2");
  on<QComboBox>(PageNumber::Peripheral, 1304)->setCurrentIndex(2);
  button(8001)->click();
  const auto sets = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].param("Option"), "PERI");
  const std::string& body = sets[0].body;
  // The second rate is reassembled lowest byte first from body bytes 8..11; index 2 in the list is
  // 9600.
  const unsigned rate = static_cast<unsigned char>(body[8]) | static_cast<unsigned char>(body[9]) << 8 |
                        static_cast<unsigned char>(body[10]) << 16 | static_cast<unsigned char>(body[11]) << 24;
  EXPECT_EQ(rate, 9600u);
  // The peripheral list is rebuilt from "PERI": its two devices with their model codes.
  EXPECT_EQ(app->C_ControlD.TypeOfKind2At(0), 25);
  EXPECT_EQ(app->C_ControlD.TypeOfKind2At(1), 12);
}

}  // namespace
