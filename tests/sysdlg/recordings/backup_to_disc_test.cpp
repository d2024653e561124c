// A network backup with "Copy to CD" against a simulated K41R: the downloaded file is burned to a
// disc image through our engine plugin and read back with isoinfo; without an engine the backup
// still downloads.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "burn/cd_writer.h"
#include "burn/engine_registration.h"
#include "burn/isoinfo_reader.h"
#include "burn/nero_api.h"
#include "gui/gui_inbox.h"
#include "gui/modal_runner.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "res/string_table.h"
#include "settings/temp_folder.h"
#include "support_qt/stopping_waits.h"
#include "sysdlg/recordings/network_backup_dialog.h"
#include "sysdlg/sheet/sheet_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

using namespace std::chrono_literals;

// A 5 MB download and its burn, under sanitizers on a busy machine: these tests have three times
// the usual time-out, so a wait that never ends fails by its own line within it.
constexpr qint64 kBackupBoundMs = TAVIX_TEST_TIMEOUT_MS;

enum class Engine { Plugin, EmptyFolder, NoWriter };

// Stands in for the sheet's progress bar during a burn: the first percentage holds the burn until
// the writer's cancel flag is set, so Cancel lands mid-burn, and then until the GUI thread has run a
// call that notes how the dialog looks meanwhile (each wait under a generous ceiling).
struct HeldBurn {
  static inline std::atomic<CCDWriter*> writer{nullptr};
  static inline std::atomic<bool> burning{false};
  static inline QPointer<QDialog> dialog;  // GUI thread only
  static inline QString statusWhileStopping;
  static inline bool visibleWhileStopping = false;

  static void Progress(int code, int) {
    if (code != 1 || burning.exchange(true)) return;
    // Real sleeps: the stop request the dialog gives the burning thread must not cut these waits short.
    for (int i = 0; i < 60000 && writer.load()->m_bCancel.load() == 0; ++i) std::this_thread::sleep_for(1ms);
    auto looked = std::make_shared<std::atomic<bool>>(false);
    tavix::gui::postToGuiThread([looked] {
      if (auto* backup = static_cast<tavix::sysdlg::CNetworkBackupDlg*>(dialog.data())) {
        statusWhileStopping = backup->status();
        visibleWhileStopping = backup->isVisible();
      }
      *looked = true;
    });
    for (int i = 0; i < 60000 && !*looked; ++i) std::this_thread::sleep_for(1ms);
  }
};

// A K41R sheet whose program folder names an engine folder, a disc image as the only drive, and the
// program's disc writer; the writer's own messages are recorded.
class BackupToDisc : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  BackupToDisc() : runner_(std::make_shared<tavix::gui::ScriptedModalRunner>()) {
    previousRunner_ = tavix::gui::setModalRunner(runner_);
    previousProgram_ = tavix::platform::programFolder();
    std::filesystem::create_directories(backups());
    std::filesystem::create_directories(engineFolder());
    app->CSettingINI.m_strNetworkFileDirectory.set(backups().string());
    // No companion player follows these backups.
    app->CSettingINI.m_dwDynamicDownloadOption = 0;
    tavix::platform::setMessageBoxSink([this](std::string_view text) {
      std::lock_guard guard(lock_);
      writerMessages_.emplace_back(text);
    });
  }
  ~BackupToDisc() override {
    tavix::burn::SetProgramCdWriter(nullptr);
    writer_.reset();
    tavix::burn::UnloadNeroApi();
    tavix::platform::setMessageBoxSink({});
    tavix::platform::setProgramFolder(previousProgram_);
    tavix::gui::setModalRunner(previousRunner_);
  }

  std::filesystem::path backups() const { return folder.path() / "rec"; }
  std::filesystem::path engineFolder() const { return folder.path() / "engine"; }
  std::string image() const { return (folder.path() / "disc.iso").string(); }

  void useEngine(Engine engine) {
    if (engine == Engine::NoWriter) return;
    tavix::platform::setProgramFolder(folder.path());
    // The engine is registered as the build registers it beside the program: only drives.conf is
    // written by hand.
    ASSERT_EQ(tavix::burn::RegisterEngineFolder(folder.path() / tavix::burn::kRegistryFileName, engineFolder().string()).outcome,
              tavix::burn::EngineRegistration::kRegistered);
    if (engine == Engine::Plugin) {
      std::filesystem::copy_file(std::filesystem::path(TAVIX_BIN_DIR) / "burn_engine" / tavix::burn::kEngineLibraryName,
                                 engineFolder() / tavix::burn::kEngineLibraryName);
      std::ofstream(engineFolder() / "drives.conf") << "stdio:" << image() << "\n";
    }
    writer_ = std::make_unique<CCDWriter>();
    tavix::burn::SetProgramCdWriter(writer_.get());
  }

  // Ticks "Copy to CD" on the Network Backup page as a click does.
  void tickCopyToCd() {
    auto* box = on<QCheckBox>(PageNumber::NetworkBackup, 1505);
    if (!box->isChecked()) box->click();
    ASSERT_TRUE(box->isChecked());
  }

  template <typename T>
  T* on(PageNumber page, int id) const {
    return control<T>(page, id);
  }

  // Answers "Write CD Setting" with a typed name and OK, and runs the backup dialog to its end,
  // noting every status line it showed.
  void answerDialogs(const QString& nameOnDisc) {
    runner_->setHandler([this, nameOnDisc](QDialog& dialog) {
      if (dialog.objectName() == "349") {
        ++writeCdDialogs_;
        EXPECT_EQ(dialog.findChild<QComboBox*>("1195")->count(), 1);
        dialog.findChild<QLineEdit*>("1041")->setText(nameOnDisc);
        dialog.findChild<QPushButton*>("1")->click();
        return dialog.result();
      }
      if (dialog.objectName() != "331") return 0;
      auto& backup = static_cast<tavix::sysdlg::CNetworkBackupDlg&>(dialog);
      backup.show();
      EXPECT_TRUE(waits_.until([&] {
        if (statuses_.empty() || statuses_.back() != backup.status()) statuses_.push_back(backup.status());
        return backup.status() == "Download process is finished";
      }, kBackupBoundMs));
      backup.reject();
      return 0;
    });
  }

  std::string downloaded(const std::string& name) const {
    std::ifstream in(backups() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> writerMessages() {
    std::lock_guard guard(lock_);
    return writerMessages_;
  }

  tavix::test::TempFolder folder;
  std::unique_ptr<CCDWriter> writer_;
  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner_;
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
  std::filesystem::path previousProgram_;
  std::vector<QString> statuses_;
  int writeCdDialogs_ = 0;
  // Once a backup's wait has run out, the next one's fails at once: two ceilings would come close
  // to the time-out.
  tavix::test::StoppingWaits waits_;
  std::mutex lock_;
  std::vector<std::string> writerMessages_;
};

TEST_F(BackupToDisc, TheDownloadedFileIsBurnedUnderTheTypedName) {
  useEngine(Engine::Plugin);
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Network Backup"));
  tickCopyToCd();
  answerDialogs("Front door.dvr");
  on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();

  EXPECT_EQ(writeCdDialogs_, 1);
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_TRUE(writerMessages().empty()) << ::testing::PrintToString(writerMessages());
  ASSERT_FALSE(statuses_.empty());
  EXPECT_EQ(statuses_.back(), "Download process is finished");
  const std::string bytes = downloaded("CH01_0001.dvr");
  ASSERT_EQ(bytes.size(), 5u << 20);
  EXPECT_EQ(devsim.requestsTo("backup:sent").at(0).param("Hash"), tavix::testsupport::DevsimHash(bytes));
  using namespace tavix::burn::test;
  EXPECT_EQ(IsoVolumeId(image()), "LMBackup");
  EXPECT_EQ(IsoRootNames(image()), std::vector<std::string>{"Front door.dvr"});
  EXPECT_TRUE(SameBytes(IsoFileBytes(image(), "/Front door.dvr"), bytes));
}

TEST_F(BackupToDisc, WithoutAnEngineTheBackupDownloadsWithoutBurning) {
  const QString launchFailed = QString::fromLatin1(tavix::res::LoadStringText(4119).data());
  for (Engine engine : {Engine::EmptyFolder, Engine::NoWriter}) {
    SCOPED_TRACE(engine == Engine::NoWriter ? "no writer" : "empty engine folder");
    useEngine(engine);
    Devsim devsim;
    ASSERT_TRUE(open(devsim));
    ASSERT_TRUE(select("Network Backup"));
    tickCopyToCd();
    clearBoxes();
    statuses_.clear();
    writeCdDialogs_ = 0;
    answerDialogs("unused.dvr");
    on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();

    EXPECT_EQ(writeCdDialogs_, 0);
    ASSERT_FALSE(boxTexts().empty());
    EXPECT_EQ(boxTexts().back(), launchFailed);
    EXPECT_EQ(std::count(statuses_.begin(), statuses_.end(), QString("Writing cd ...")), 0);
    ASSERT_FALSE(statuses_.empty());
    EXPECT_EQ(statuses_.back(), "Download process is finished");
    EXPECT_EQ(downloaded("CH01_0001.dvr").size(), 5u << 20);
    EXPECT_FALSE(std::filesystem::exists(image()));
    std::filesystem::remove(backups() / "CH01_0001.dvr");
    tavix::burn::SetProgramCdWriter(nullptr);
    writer_.reset();
  }
}

TEST_F(BackupToDisc, CancelDuringTheBurnAbortsItAndKeepsTheDownload) {
  useEngine(Engine::Plugin);
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Network Backup"));
  tickCopyToCd();
  HeldBurn::writer = writer_.get();
  HeldBurn::burning = false;
  bool ended = false;
  runner_->setHandler([&](QDialog& dialog) {
    if (dialog.objectName() == "349") {
      dialog.findChild<QPushButton*>("1")->click();
      return dialog.result();
    }
    g_pfnCDWriteProgress = HeldBurn::Progress;
    HeldBurn::dialog = &dialog;
    auto& backup = static_cast<tavix::sysdlg::CNetworkBackupDlg&>(dialog);
    backup.show();
    EXPECT_TRUE(tavix::test::processEventsUntil([&] { return HeldBurn::burning.load(); }, kBackupBoundMs));
    EXPECT_EQ(backup.findChild<QPushButton*>("2")->text(), "Cancel");
    backup.findChild<QPushButton*>("2")->click();
    // The click returns once the download thread, and with it the burn, has ended; meanwhile the
    // dialog kept turning its event loop.
    ended = true;
    EXPECT_FALSE(backup.isVisible());
    return backup.result();
  });
  on<QPushButton>(PageNumber::NetworkBackup, 1068)->click();

  EXPECT_TRUE(ended);
  EXPECT_EQ(HeldBurn::statusWhileStopping, "Stopping writing cd ...");
  EXPECT_TRUE(HeldBurn::visibleWhileStopping);
  EXPECT_EQ(writerMessages(), std::vector<std::string>{"Write CD Error : user aborted"});
  EXPECT_EQ(writer_->m_bCancel.load(), 0);
  EXPECT_EQ(downloaded("CH01_0001.dvr").size(), 5u << 20);
  EXPECT_TRUE(tavix::burn::test::IsoRootNames(image()).empty());
}

}  // namespace
