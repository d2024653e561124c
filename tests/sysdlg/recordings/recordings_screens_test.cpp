// Renders the recorder's windows offscreen on the run's display (CTest runs it again as a user at
// 1.25 runs the program); with TAVIX_SCREENSHOT_DIR set the pictures are kept there for review.
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTreeWidget>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/backup_file_name.h"
#include "app/recorder_requests.h"
#include "app/search_list_download.h"
#include "gui/modal_runner.h"
#include "settings/temp_folder.h"
#include "sysdlg/recordings/network_backup_dialog.h"
#include "sysdlg/recordings/record_list_dialog.h"
#include "sysdlg/sheet/recording_device.h"
#include "sysdlg/sheet/sheet_fixture.h"
#include "support_qt/program_display_scale.h"

using tavix::testsupport::Devsim;

namespace {

// Sheet fixture that points the network backup folder at its own temporary folder, so the backup
// files made below land there and go with it.
class RecordingsScreens : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  RecordingsScreens() {
    // Runs before any window is drawn; keep() names each picture after app->fl_DisplayScale, so
    // runs at different scales write different files.
    tavix::test::TakeProgramDisplayScale();
    app->CSettingINI.m_strNetworkFileDirectory.set(folder.path().string());
  }

  // Keeps the picture when asked to; every picture must have been drawn.
  void keep(QWidget& window, const QString& name) {
    const QPixmap picture = window.grab();
    // EXPECT rather than ASSERT: a window that draws nothing fails the test, but the remaining
    // windows are still grabbed.
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    const char* dir = std::getenv("TAVIX_SCREENSHOT_DIR");
    // Without the variable each picture is only checked, never written.
    if (!dir) return;
    picture.save(QDir(dir).filePath(name + "_" + tavix::test::DisplayName(app->fl_DisplayScale) + ".png"));
  }

  tavix::test::TempFolder folder;
};

TEST_F(RecordingsScreens, DrawsThePagesAndDialogs) {
  Devsim devsim({"--firmware", "1058", "--disks", "0,1,4"});
  ASSERT_TRUE(open(devsim));
  const std::pair<const char*, const char*> pages[] = {{"Search List", "search_list"},
                                                       {"Network Backup", "network_backup"},
                                                       {"Date", "date"},
                                                       {"Record Setting", "record_setting"},
                                                       {"Timer Record", "timer_record"}};
  // A page that cannot be selected stops the test before its window is grabbed.
  for (const auto& [caption, name] : pages) {
    ASSERT_TRUE(select(caption));
    keep(*sheet->window(), name);
  }

  // Fetches the search list from the simulator with no-op progress callbacks; the list dialog is
  // then built from these records alone.
  auto list = tavix::app::DownloadSearchList(tavix::app::RequestSearchPage, g_szSessionID.get(), 0, 0, 128,
                                             [](int, int) {}, [](int) {});
  ASSERT_EQ(list.records.size(), 44u);
  tavix::sysdlg::CRecordListDlg records(nullptr, list.records, "Full Record List", 0, 0, {});
  // Sized to its own hint so the grab gets the size the dialog asks for.
  records.resize(records.sizeHint());
  keep(records, "record_list");

  tavix::test::RecordingDevice device;
  // Two cases: a script that ends the backup with no data, and an empty script; each picture is
  // named after its case.
  for (const auto& [script, name] : {std::pair{"backup end", "backup_no_data"}, std::pair{"", "backup_finished"}}) {
    devsim.setControl(std::string(script) + "\n");
    const std::string file = folder.path().string() + "/" + name + ".dvr";
    auto made = tavix::app::CreateBackupFile(file, folder.path().string(), 1);
    ASSERT_TRUE(made);
    tavix::sysdlg::CNetworkBackupDlg backup(nullptr, tavix::app::MakeDownloadJob({2026, 11, 30, 12, 0, 0, 0, 0, 1}, made, false),
                                           app->st_PlayerLink, device);
    backup.show();
    // Waits only for the first non-empty status, so the picture shows whatever line the dialog had
    // reached by then.
    ASSERT_TRUE(tavix::test::processEventsUntil([&] { return !backup.status().isEmpty(); },
                                                tavix::test::kLongWorkBoundMs));
    keep(backup, name);
  }
}

}  // namespace
