// The recorder's windows against a simulated K41R: search list, record list, network backup,
// the backup dialog, and APPLY of the timer, date and record pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "gui/modal_runner.h"
#include "res/string_table.h"
#include "settings/temp_folder.h"
#include "sysdlg/recordings/network_backup_dialog.h"
#include "sysdlg/recordings/pending_backup_request.h"
#include "sysdlg/sheet/sheet_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

class RecordingsWindow : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  // Installs a scripted modal runner so that each dialog the sheet opens goes to the handler a
  // test sets, and keeps the previous runner for the destructor to put back. The network file
  // directory points at a fresh temp folder, so backup files land there and each test can inspect
  // that folder alone.
  RecordingsWindow() : runner_(std::make_shared<tavix::gui::ScriptedModalRunner>()) {
    previousRunner_ = tavix::gui::setModalRunner(runner_);
    app->CSettingINI.m_strNetworkFileDirectory.set(folder.path().string());
    app->CSettingINI.m_wSearchListMaxNumber = 128;
  }
  ~RecordingsWindow() override { tavix::gui::setModalRunner(previousRunner_); }

  // Shorthand for the fixture's control<T>(), which looks a control up by its page and numeric
  // object id.
  template <typename T>
  T* on(PageNumber page, int id) const {
    return control<T>(page, id);
  }

  // Runs the backup dialog until it shows its outcome, then leaves it as Exit does.
  int finishBackup(QDialog& dialog) {
    // The handlers call this only for the dialog named 331, which is a CNetworkBackupDlg. Showing
    // it without exec lets the test spin the event loop itself until the dialog writes a status,
    // within kLongWorkBoundMs. The status is copied before reject closes the dialog, and 0 is
    // handed back as the modal result.
    auto& backup = static_cast<tavix::sysdlg::CNetworkBackupDlg&>(dialog);
    backup.show();
    EXPECT_TRUE(tavix::test::processEventsUntil([&] { return !backup.status().isEmpty(); },
                                                tavix::test::kLongWorkBoundMs));
    backupStatus = backup.status();
    backup.reject();
    return 0;
  }

  tavix::test::TempFolder folder;
  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner_;
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
  QString backupStatus;
};

TEST_F(RecordingsWindow, PickedRecordingFillsTheBackupPageAndStartWritesANewFile) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Search List"));
  // Each dialog opened through the runner arrives here by object name: 335 is the one listing
  // recordings, 331 the backup dialog, and any other gets 0.
  runner_->setHandler([this](QDialog& dialog) {
    if (dialog.objectName() == "335") {
      auto* list = dialog.findChild<QTreeWidget*>("1458");
      EXPECT_EQ(list->topLevelItemCount(), 44);
      // Row 6: an alarm recording of channel 2.
      list->setCurrentItem(list->topLevelItem(5));
      EXPECT_EQ(list->topLevelItem(5)->text(1), "ALARM");
      EXPECT_EQ(list->topLevelItem(5)->text(2), " 2");
      dialog.findChild<QPushButton*>("1068")->click();
      return dialog.result();
    }
    if (dialog.objectName() == "331") return finishBackup(dialog);
    return 0;
  });
  on<QPushButton>(PageNumber::SearchList, 1068)->click();
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return selected() == "Network Backup"; }));
  // The picked row's channel, disk and date fill the Network Backup page. The path box gets a name
  // in the kept folder, built from the two-digit channel and a four-digit number.
  EXPECT_EQ(on<QLineEdit>(PageNumber::NetworkBackup, 1041)->text(), "2");
  EXPECT_EQ(on<QComboBox>(PageNumber::NetworkBackup, 1195)->currentText(), "MASTER1");
  EXPECT_EQ(on<QDateEdit>(PageNumber::NetworkBackup, 239)->date().year(), 2026);
  const std::string expected = folder.path().string() + "/CH02_0001.dvr";
  EXPECT_EQ(on<QLineEdit>(PageNumber::NetworkBackup, 1042)->text().toStdString(), expected);

  // A file of that name appears meanwhile: Start takes the next name and leaves it alone.
  std::ofstream(expected) << "kept";
  on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();
  EXPECT_EQ(backupStatus, "Download process is finished");
  const std::string written = folder.path().string() + "/CH02_0002.dvr";
  std::ifstream in(written, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // 5u << 20 is 5 × 1,048,576 = 5,242,880 bytes. The hash the device reports for what it sent must
  // match these bytes.
  EXPECT_EQ(bytes.size(), 5u << 20);
  const auto sent = devsim.requestsTo("backup:sent");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("Hash"), tavix::testsupport::DevsimHash(bytes));
  const auto request = devsim.requestsTo("/NetworkBk.cgi");
  ASSERT_EQ(request.size(), 1u);
  // The page shows channel 2 but the request carries CH=1, so the device counts channels from 0.
  EXPECT_EQ(request[0].param("CH"), "1");
  EXPECT_EQ(request[0].param("Num"), "0");
  std::ifstream kept(expected);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
  // After the write the box moves on to 0003, because 0001 and 0002 now both exist.
  EXPECT_EQ(on<QLineEdit>(PageNumber::NetworkBackup, 1042)->text().toStdString(),
            folder.path().string() + "/CH02_0003.dvr");
}

// The path box is read-only and only shows the backup file's name: Start goes by the kept folder,
// whatever the box shows, also the text it shows while no folder is set.
TEST_F(RecordingsWindow, StartGoesByTheKeptFolderWhateverThePathBoxShows) {
  Devsim devsim;
  // The scripted device sends one 100-byte block and ends, so the written file holds exactly 100
  // bytes.
  devsim.setControl("backup data:100 end\n");
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Network Backup"));
  runner_->setHandler([this](QDialog& dialog) { return dialog.objectName() == "331" ? finishBackup(dialog) : 0; });
  const std::string_view unset = tavix::res::LoadStringText(4103);
  on<QLineEdit>(PageNumber::NetworkBackup, 1042)
      ->setText(QString::fromLatin1(unset.data(), static_cast<qsizetype>(unset.size())));
  on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{});
  EXPECT_EQ(backupStatus, "Download process is finished");
  EXPECT_EQ(devsim.requestsTo("/NetworkBk.cgi").size(), 1u);
  // With no message box, the file goes to CH01_0001.dvr in the kept folder: the page's first
  // channel and first number.
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "CH01_0001.dvr"), 100u);
}

TEST_F(RecordingsWindow, CancelStopsTheBackupAndAsksTheDeviceFrom1043) {
  struct Case {
    const char* firmware;
    std::size_t cancels;
  };
  // The cases differ only in firmware: 1042 expects no cancel request, 1043 expects one.
  const Case cases[] = {{"1042", 0}, {"1043", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firmware);
    Devsim devsim({"--firmware", c.firmware});
    // hold makes the device wait after the first 100-byte block, so the backup is still running
    // when Cancel is pressed.
    devsim.setControl("backup data:100 hold data:100 end\n");
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Network Backup"));
    QString status = "none";
    runner_->setHandler([&](QDialog& dialog) {
      auto& backup = static_cast<tavix::sysdlg::CNetworkBackupDlg&>(dialog);
      backup.show();
      // Cancel once the first block is in the file.
      const std::string file = on<QLineEdit>(PageNumber::NetworkBackup, 1042)->text().toStdString();
      EXPECT_TRUE(tavix::test::processEventsUntil([&] {
        std::error_code ignored;
        // file_size with an error_code returns a failure value instead of throwing while the file
        // does not exist yet, so the wait keeps polling.
        return std::filesystem::file_size(file, ignored) == 100;
      }));
      // Button 2 is the dialog's Cancel. After it the dialog shows no outcome text, so the copied
      // status stays empty.
      backup.findChild<QPushButton*>("2")->click();
      status = backup.status();
      return backup.result();
    });
    on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();
    EXPECT_TRUE(status.isEmpty()) << status.toStdString();
    EXPECT_EQ(devsim.requestsTo("/CancelNB.cgi").size(), c.cancels);
    // Removing the file lets the next case write CH01_0001.dvr again rather than take the next
    // number.
    std::filesystem::remove_all(folder.path() / "CH01_0001.dvr");
  }
}

TEST_F(RecordingsWindow, PendingRequestWithAnInvalidDateOrUnknownDiskIsNotTakenBlindly) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Network Backup"));
  // The date shown before any pending request, kept to compare against after the invalid one.
  const QDate shown = on<QDateEdit>(PageNumber::NetworkBackup, 239)->date();
  // Leaving the page and selecting it again makes the page read the pending request set in
  // between.
  ASSERT_TRUE(select("Search List"));
  // Month 13 and a disk index past the page's one-disk list.
  tavix::sysdlg::g_PendingBackupRequest = {1, 0, 26, 13, 1, 10, 0, 0, 3, 5};
  ASSERT_TRUE(select("Network Backup"));
  EXPECT_EQ(on<QDateEdit>(PageNumber::NetworkBackup, 239)->date(), shown);
  EXPECT_EQ(on<QLineEdit>(PageNumber::NetworkBackup, 1041)->text(), "5");
  // The channel is still taken while the invalid date is not, and the request's valid flag is
  // cleared.
  EXPECT_EQ(tavix::sysdlg::g_PendingBackupRequest.bValid, 0);
  on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();
  // With the unknown disk, Start refuses with the no-record box and sends the device nothing.
  EXPECT_EQ(boxTexts(), std::vector<QString>{"DVR doesn't contain the record data."});
  EXPECT_TRUE(devsim.requestsTo("/NetworkBk.cgi").empty());
}

TEST_F(RecordingsWindow, ApplyWritesSearchKeysOnlyWhenChangedAndTheDynamicOptionAlways) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Search List"));
  auto* type = on<QComboBox>(PageNumber::SearchList, 1196);
  type->setCurrentIndex(3);
  // setCurrentIndex alone does not emit activated, so the test emits it as a user's pick would.
  emit type->activated(3);
  // Values the settings took meanwhile: only a changed key overwrites its own.
  app->CSettingINI.m_wSearchListMaxNumber = 77;
  app->CSettingINI.m_dwDynamicDownloadOption = 1;
  // Button 8001 is Apply. The changed type is written, the untouched maximum keeps the 77 set
  // meanwhile, and the dynamic download option is written back as 0.
  button(8001)->click();
  EXPECT_EQ(app->CSettingINI.m_bSearchListType.load(), 3);
  EXPECT_EQ(app->CSettingINI.m_wSearchListMaxNumber.load(), 77);
  EXPECT_EQ(app->CSettingINI.m_dwDynamicDownloadOption.load(), 0u);
}

TEST_F(RecordingsWindow, StartRefusesBadEntriesAndKeepsThem) {
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Network Backup"));
  struct Case {
    const char* size;
    const char* channel;
    const char* box;
  };
  // A size of 0 gets the size box, and channels 0 and 17 both get the no-record box.
  const Case cases[] = {{"0", "1", "The size of backup file is wrong"},
                        {"5", "17", "DVR doesn't contain the record data."},
                        {"5", "0", "DVR doesn't contain the record data."}};
  for (const auto& c : cases) {
    clearBoxes();
    on<QLineEdit>(PageNumber::NetworkBackup, 1040)->setText(c.size);
    on<QLineEdit>(PageNumber::NetworkBackup, 1041)->setText(c.channel);
    on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();
    EXPECT_EQ(boxTexts(), std::vector<QString>{c.box}) << c.size << "/" << c.channel;
    // The refused channel stays in its box instead of being reset.
    EXPECT_EQ(on<QLineEdit>(PageNumber::NetworkBackup, 1041)->text(), c.channel);
  }
  EXPECT_TRUE(devsim.requestsTo("/NetworkBk.cgi").empty());
  // No case reaches the device or creates a file.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(RecordingsWindow, ApplySendsTimerThenDateThenRecordSetting) {
  Devsim devsim({"--firmware", "1058"});
  ASSERT_TRUE(open(devsim));
  BYTE fetched[132];
  // Copies the 132-byte record config as fetched at open, to check that Apply sends it back
  // unchanged except for what the Timer Record page edits.
  std::memcpy(fetched, app->cfg_DVRREC, sizeof fetched);
  ASSERT_TRUE(select("Timer Record"));
  on<QTimeEdit>(PageNumber::TimerRecord, 1492)->setTime(QTime(18, 5));
  ASSERT_TRUE(select("Date"));
  on<QComboBox>(PageNumber::Date, 1507)->setCurrentIndex(10);
  ASSERT_TRUE(select("Record Setting"));
  button(8001)->click();

  std::vector<std::string> order;
  for (const auto& r : devsim.requests()) {
    if (r.path == "/SetSysCfg.cgi" || r.path == "/SetDvrDate.cgi" || r.path == "/SetRecordSetting.cgi") {
      // SetSysCfg is named by its Option parameter and the other two by their path, so order lists
      // the three sets in the sequence they were sent.
      order.push_back(r.path == "/SetSysCfg.cgi" ? r.param("Option").value_or("?") : r.path);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"DVRREC", "/SetDvrDate.cgi", "/SetRecordSetting.cgi"}));
  const auto sets = devsim.requestsTo("/SetSysCfg.cgi");
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_EQ(sets[0].body.size(), 132u);
  for (std::size_t i = 0; i < 132; ++i) {
    // Bytes 120 and 121 carry the edited end time; every other byte must be the fetched one.
    if (i == 120 || i == 121) continue;
    EXPECT_EQ(static_cast<BYTE>(sets[0].body[i]), fetched[i]) << i;
  }
  // 0x05 and 0x12 are 5 and 18, the minute and hour of the 18:05 set above.
  EXPECT_EQ(static_cast<BYTE>(sets[0].body[120]), 0x05);
  EXPECT_EQ(static_cast<BYTE>(sets[0].body[121]), 0x12);
  const auto date = devsim.requestsTo("/SetDvrDate.cgi");
  ASSERT_EQ(date.size(), 1u);
  EXPECT_EQ(date[0].param("CHDAYLIGHTTIME"), "1");
  EXPECT_EQ(date[0].param("CHDATE"), "0");
  EXPECT_EQ(date[0].param("CHFORMAT"), "0");
  EXPECT_EQ(date[0].param("CHDAYLIGHT"), "0");
  // ENDMONTH is the combo index 10 picked on the Date page.
  EXPECT_EQ(date[0].param("ENDMONTH"), "10");
  const auto record = devsim.requestsTo("/SetRecordSetting.cgi");
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].param("CHIPSSHARE"), "1");
  // The record set carries CHIPSSHARE but no MANUAL parameter at all.
  EXPECT_FALSE(record[0].param("MANUAL"));
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(RecordingsWindow, UntouchedPagesSendOnlyTheRecordSettingFlags) {
  Devsim devsim({"--firmware", "1058"});
  ASSERT_TRUE(open(devsim));
  for (const char* page : {"Timer Record", "Date", "Record Setting"}) ASSERT_TRUE(select(page));
  // Every page is opened but none is edited. The timer and date sets are skipped, while the record
  // setting is still sent once.
  button(8001)->click();
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
  EXPECT_TRUE(devsim.requestsTo("/SetDvrDate.cgi").empty());
  EXPECT_EQ(devsim.requestsTo("/SetRecordSetting.cgi").size(), 1u);
}

TEST_F(RecordingsWindow, OlderFirmwareLeavesTheRecorderPagesInert) {
  Devsim devsim({"--firmware", "1057"});
  ASSERT_TRUE(open(devsim));
  const std::pair<const char*, PageNumber> pages[] = {
      {"Timer Record", PageNumber::TimerRecord}, {"Date", PageNumber::Date}, {"Record Setting", PageNumber::RecordSetting}};
  for (const auto& [caption, number] : pages) {
    ASSERT_TRUE(select(caption));
    // Only controls whose numeric object name is above 1000 are checked. Other names, including
    // non-numeric ones for which toInt gives 0, are skipped.
    for (QWidget* child : sheet->page(number)->findChildren<QWidget*>()) {
      if (child->objectName().toInt() > 1000) {
        EXPECT_FALSE(child->isEnabled()) << caption << " " << child->objectName().toStdString();
      }
    }
  }
  // Even after an edit on the disabled page, Apply must not fetch or send anything for these
  // pages.
  if (QTimeEdit* end = on<QTimeEdit>(PageNumber::TimerRecord, 1492)) end->setTime(QTime(18, 5));
  button(8001)->click();
  EXPECT_TRUE(devsim.requestsTo("/GetDvrDate.cgi").empty());
  EXPECT_TRUE(devsim.requestsTo("/GetRecordSetting.cgi").empty());
  EXPECT_TRUE(devsim.requestsTo("/SetDvrDate.cgi").empty());
  EXPECT_TRUE(devsim.requestsTo("/SetRecordSetting.cgi").empty());
  EXPECT_TRUE(devsim.requestsTo("/SetSysCfg.cgi").empty());
}

TEST_F(RecordingsWindow, FailedSetsAreReported) {
  Devsim devsim({"--firmware", "1058"});
  devsim.setControl("/SetDvrDate.cgi=status-500\n/SetRecordSetting.cgi=status-500\n");
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Date"));
  on<QComboBox>(PageNumber::Date, 1507)->setCurrentIndex(10);
  ASSERT_TRUE(select("Record Setting"));
  button(8001)->click();
  // Both set requests are answered with status 500, and each failure gives its own message box.
  EXPECT_EQ(boxTexts().size(), 2u);
}

}  // namespace
