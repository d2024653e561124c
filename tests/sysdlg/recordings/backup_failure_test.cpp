// Network backups whose file or burn fails, through the page and its dialog against a simulated
// K41R: a disk that fills up during the download, a folder that cannot take the file, and a burn
// that fails on the fake engine. Each says what failed on screen and in trace.log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/full_disk_write.h"
#include "sysdlg/disc/fake_disc_engine.h"
#include "gui/modal_runner.h"
#include "platform/folders.h"
#include "res/string_table.h"
#include "settings/temp_folder.h"
#include "support/trace_log_file.h"
#include "support_qt/stopping_waits.h"
#include "sysdlg/recordings/network_backup_dialog.h"
#include "sysdlg/sheet/sheet_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// What the backup dialog showed once its outcome was in.
struct Outcome {
  QString status;
  bool playShown = false;
  QString cancelText;
};

class BackupFailure : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  BackupFailure() : runner_(std::make_shared<tavix::gui::ScriptedModalRunner>()) {
    previousRunner_ = tavix::gui::setModalRunner(runner_);
    previousProgram_ = tavix::platform::programFolder();
    tavix::platform::setProgramFolder(folder.path());
    std::filesystem::create_directories(backups());
    app->CSettingINI.m_strNetworkFileDirectory.set(backups().string());
    app->CSettingINI.m_dwDynamicDownloadOption = 0;
    app->CSettingINI.m_dwWriteCDOption = 0;
    // The disc writer speaks from the download thread.
    tavix::platform::setMessageBoxSink([this](std::string_view text) {
      std::lock_guard guard(lock_);
      writerMessages_.emplace_back(text);
    });
    // Answers "Write CD Setting" with OK, and leaves the backup dialog by Exit once it shows its
    // outcome.
    runner_->setHandler([this](QDialog& dialog) {
      if (dialog.objectName() == "349") {
        dialog.findChild<QPushButton*>("1")->click();
        return dialog.result();
      }
      if (dialog.objectName() != "331") return 0;
      auto& backup = static_cast<tavix::sysdlg::CNetworkBackupDlg&>(dialog);
      backup.show();
      EXPECT_TRUE(waits_.until([&] { return !backup.status().isEmpty() && backup.status() != "Writing cd ..."; },
                               tavix::test::kLongWorkBoundMs));
      outcome_ = {backup.status(), backup.findChild<QPushButton*>("1068")->isVisible(),
                  backup.findChild<QPushButton*>("2")->text()};
      backup.findChild<QPushButton*>("2")->click();
      return backup.result();
    });
  }
  ~BackupFailure() override {
    tavix::platform::setProgramFolder(previousProgram_);
    tavix::gui::setModalRunner(previousRunner_);
  }

  std::filesystem::path backups() const { return folder.path() / "rec"; }
  std::string backup(const char* name) const { return (backups() / name).string(); }
  static QString text(unsigned id) { return QString::fromLatin1(tavix::res::LoadStringText(id).data()); }
  void start() { control<QPushButton>(PageNumber::NetworkBackup, 1068)->click(); }
  std::vector<std::string> writerMessages() {
    std::lock_guard guard(lock_);
    return writerMessages_;
  }

  tavix::test::TempFolder folder;
  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner_;
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
  std::filesystem::path previousProgram_;
  tavix::test::StoppingWaits waits_;
  Outcome outcome_;
  std::mutex lock_;
  std::vector<std::string> writerMessages_;
};

// The disk fills up after 4000 of 6000 bytes: the dialog says the disk is full, offers nothing to
// play, Exit still asks the device to stop, and what was written stays.
TEST_F(BackupFailure, ADiskThatFillsUpSaysTheDiskIsFullAndKeepsThePartialFile) {
  Devsim devsim;
  devsim.setControl("backup data:3000 data:3000 hold\n");
  const tavix::test::TraceLogFile trace(folder.path());
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Network Backup"));
  {
    const tavix::test::FullDiskAfter full(4000);
    start();
  }
  EXPECT_EQ(outcome_.status, text(4140));
  EXPECT_FALSE(outcome_.playShown);
  EXPECT_EQ(outcome_.cancelText, "Exit");
  EXPECT_EQ(devsim.requestsTo("/CancelNB.cgi").size(), 1u);
  const std::string file = backup("CH01_0001.dvr");
  EXPECT_EQ(std::filesystem::file_size(file), 4000u);
  EXPECT_NE(trace.text().find("Backup file could not be written: " + file + ": No space left on device\r\n"),
            std::string::npos)
      << trace.text();
  EXPECT_TRUE(boxTexts().empty());
}

// A folder that cannot take the file is still a path fault: 4105 before anything is asked of the
// device, and trace.log says why.
TEST_F(BackupFailure, AFolderThatCannotTakeTheFileShowsThePathText) {
  struct Case {
    const char* what;
    void (*prepare)(const std::filesystem::path& folder);
    const char* reason;
  };
  const Case cases[] = {
      {"missing", [](const std::filesystem::path& f) { std::filesystem::remove(f); }, "No such file or directory"},
      {"a file", [](const std::filesystem::path& f) {
         std::filesystem::remove(f);
         std::ofstream(f) << "not a folder";
       },
       "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(backups());
    std::filesystem::create_directories(backups());
    std::filesystem::remove(folder.path() / "trace.log");
    Devsim devsim;
    const tavix::test::TraceLogFile trace(folder.path());
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Network Backup"));
    c.prepare(backups());
    clearBoxes();
    start();
    EXPECT_EQ(boxTexts(), std::vector<QString>{text(4105)});
    EXPECT_TRUE(devsim.requestsTo("/NetworkBk.cgi").empty());
    EXPECT_EQ(trace.text(),
              "Backup file could not be created: " + backup("CH01_0001.dvr") + ": " + c.reason + "\r\n");
  }
}

// With "Copy to CD", the burn's outcome is the dialog's last word: a failed burn says so, next to
// the writer's own message, and keeps the whole download playable.
TEST_F(BackupFailure, AFailedBurnSaysSoInsteadOfFinished) {
  struct Case {
    const char* what;
    int burnResult;
    QString status;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"written", 0, "Download process is finished", {}},
      {"burn failed", 3, text(4141), {"Write CD Error : burn failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(backups());
    std::filesystem::create_directories(backups());
    std::filesystem::remove(folder.path() / "trace.log");
    {
      std::lock_guard guard(lock_);
      writerMessages_.clear();
    }
    tavix::test::FakeDiscEngine engine(folder.path());
    ASSERT_TRUE(engine.ready());
    engine.state->burnResult = c.burnResult;
    Devsim devsim;
    devsim.setControl("backup data:3000 end\n");
    const tavix::test::TraceLogFile trace(folder.path());
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Network Backup"));
    auto* copy = control<QCheckBox>(PageNumber::NetworkBackup, 1505);
    if (!copy->isChecked()) copy->click();
    start();
    EXPECT_EQ(outcome_.status, c.status);
    EXPECT_TRUE(outcome_.playShown);
    EXPECT_EQ(outcome_.cancelText, "Exit");
    EXPECT_EQ(writerMessages(), c.messages);
    EXPECT_EQ(std::filesystem::file_size(backup("CH01_0001.dvr")), 3000u);
    const std::string traced = trace.text();
    EXPECT_EQ(traced.find("Disc writing failed: " + backup("CH01_0001.dvr") + ": Write CD Error : burn failed\r\n") !=
                  std::string::npos,
              c.burnResult != 0)
        << traced;
  }
}

}  // namespace
