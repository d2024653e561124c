// Network Backup with "Dynamic Download" through the page and its dialog, against a simulated K41R
// and the fake player: the launch, the next backup handed to the running player, a lock file that
// cannot be made, and a player that cannot be started (no player, or no place for its link).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/player_link.h"
#include "gui/modal_runner.h"
#include "res/string_table.h"
#include "settings/temp_folder.h"
#include "support/scoped_tmpdir.h"
#include "support/short_temporary_folder.h"
#include "support_qt/stopping_waits.h"
#include "sysdlg/recordings/network_backup_dialog.h"
#include "sysdlg/sheet/sheet_fixture.h"

using tavix::sysdlg::PageNumber;
using tavix::testsupport::Devsim;

namespace {

// A 5 MB download under sanitizers on a busy machine.
constexpr qint64 kDynamicBoundMs = 120000;

class DynamicDownload : public ::testing::Test, protected tavix::test::SheetFixture {
 protected:
  DynamicDownload() : runner_(std::make_shared<tavix::gui::ScriptedModalRunner>()) {
    previousRunner_ = tavix::gui::setModalRunner(runner_);
    std::filesystem::create_directories(backups());
    std::filesystem::create_directories(programs());
    app->CSettingINI.m_strNetworkFileDirectory.set(backups().string());
    app->CSettingINI.m_dwDynamicDownloadOption = 1;
    app->CSettingINI.m_dwWriteCDOption = 0;
    app->CSettingINI.m_strProgramPath = programs().string() + "/";
    ::setenv("FAKE_PLAYER_LOG", log().c_str(), 1);
    ::setenv("FAKE_PLAYER_SCRIPT", "ack=0", 1);
    runner_->setHandler([this](QDialog& dialog) {
      if (dialog.objectName() != "331") return 0;
      auto& backup = static_cast<tavix::sysdlg::CNetworkBackupDlg&>(dialog);
      backup.show();
      EXPECT_TRUE(waits_.until([&] { return backup.status() == "Download process is finished"; }, kDynamicBoundMs));
      ++finished_;
      playOffered_.push_back(backup.findChild<QPushButton*>("1068")->isVisible());
      backup.reject();
      return 0;
    });
  }
  ~DynamicDownload() override {
    tavix::app::DropPlayerLink(app->st_PlayerLink);
    tavix::app::SetPlayerLockTicks(nullptr);
    tavix::gui::setModalRunner(previousRunner_);
  }

  std::filesystem::path backups() const { return folder.path() / "rec"; }
  std::filesystem::path programs() const { return folder.path() / "program"; }
  std::filesystem::path log() const { return folder.path() / "player.log"; }
  void installPlayer() const {
    std::filesystem::create_symlink(std::filesystem::path(TAVIX_BIN_DIR) / "fake_player", programs() / "VideoPlayer");
  }

  bool start(const Devsim& devsim) {
    if (!sheet && (!open(devsim) || !select("Network Backup"))) return false;
    on<QPushButton>(1068)->click();
    return true;
  }
  template <typename T>
  T* on(int id) const {
    return control<T>(PageNumber::NetworkBackup, id);
  }

  // The player's log once `times` lines begin with `last`, or when the ceiling has passed.
  std::vector<std::string> playerLog(const std::string& last, int times) {
    std::vector<std::string> lines;
    waits_.until([&] {
      lines.clear();
      std::ifstream in(log());
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return count(lines, last) >= times;
    }, kDynamicBoundMs);
    return lines;
  }
  static int count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::string backup(const char* name) const { return (backups() / name).string(); }

  tavix::test::TempFolder folder;
  // The program's TMPDIR, which holds the player link's socket.
  tavix::test::PlayerLinkTemporaryFolder temporary_;
  tavix::test::ScopedTmpdir tmpdir_{temporary_.path().string()};
  std::shared_ptr<tavix::gui::ScriptedModalRunner> runner_;
  std::shared_ptr<tavix::gui::ModalRunner> previousRunner_;
  int finished_ = 0;
  std::vector<bool> playOffered_;
  // Once a wait has run out, the later ones fail at once: four ceilings would pass the time-out.
  tavix::test::StoppingWaits waits_;
};

TEST_F(DynamicDownload, ThePlayerIsLaunchedAndTheNextBackupGoesToIt) {
  installPlayer();
  Devsim devsim;
  ASSERT_TRUE(start(devsim));
  std::vector<std::string> lines = playerLog("END", 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "argv [" + backup("CH01_0001.dvr") + "] [DYNAMICLOAD=1]");
  EXPECT_EQ(count(lines, "MUTEX NETWORKBK_"), 1);
  EXPECT_EQ(count(lines, "HELLO"), 1);
  EXPECT_EQ(lines.back(), "END 0");

  ASSERT_TRUE(start(devsim));
  lines = playerLog("END", 2);
  EXPECT_EQ(count(lines, "argv"), 1);
  EXPECT_EQ(count(lines, "PATH " + backup("CH01_0002.dvr") + " 1024"), 1);
  EXPECT_EQ(count(lines, "HELLO"), 2);
  EXPECT_EQ(count(lines, "END 0"), 2);
  EXPECT_EQ(count(lines, "ABORT"), 0);
  for (const auto& l : lines) {
    if (l.rfind("DATA ", 0) == 0) {
      EXPECT_NE(l.find(" locked grown"), std::string::npos) << l;
    }
  }
  EXPECT_EQ(finished_, 2);
  // A following player plays the backup itself: PLAY is not offered.
  EXPECT_EQ(playOffered_, (std::vector<bool>{false, false}));
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_EQ(std::filesystem::file_size(backup("CH01_0002.dvr")), 5u << 20);
}

TEST_F(DynamicDownload, ALockFileThatCannotBeMadeEndsStart) {
  installPlayer();
  Devsim devsim;
  ASSERT_TRUE(open(devsim));
  ASSERT_TRUE(select("Network Backup"));
  // The launch takes the number of its lock name from the test, and that name is already taken.
  tavix::app::SetPlayerLockTicks([]() -> std::uint64_t { return 4242; });
  std::ofstream(backups() / "NETWORKBK_4242").close();
  on<QPushButton>(1068)->click();
  EXPECT_EQ(boxTexts(), std::vector<QString>{"Create mutex error"});
  EXPECT_EQ(finished_, 0);
  EXPECT_FALSE(std::filesystem::exists(log()));
  EXPECT_EQ(app->st_PlayerLink.dwPlayerProcessId, 0u);
}

TEST_F(DynamicDownload, APlayerThatCannotBeStartedIsToldAndTheDownloadGoesOn) {
  Devsim devsim;
  ASSERT_TRUE(start(devsim));
  EXPECT_EQ(boxTexts(), std::vector<QString>{QString::fromLatin1(tavix::res::LoadStringText(4108).data())});
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(playOffered_, std::vector<bool>{true});
  EXPECT_EQ(std::filesystem::file_size(backup("CH01_0001.dvr")), 5u << 20);
}

// TMPDIR is the user's: with no folder there for the player's link, the player is told not started as
// any other failure to start it is, the download goes on, and no lock file is left beside it.
TEST_F(DynamicDownload, NoFolderInTmpdirIsAPlayerNotStartedAndLeavesNoLockFile) {
  installPlayer();
  const auto plainFile = folder.path() / "a-file";
  std::ofstream(plainFile).close();
  Devsim devsim;
  for (const std::string& tmpdir : {(folder.path() / "missing").string(), plainFile.string()}) {
    SCOPED_TRACE(tmpdir);
    const bool started = [&] {
      const tavix::test::ScopedTmpdir set(tmpdir);
      return start(devsim);
    }();
    ASSERT_TRUE(started);
  }
  const QString notStarted = QString::fromLatin1(tavix::res::LoadStringText(4108).data());
  EXPECT_EQ(boxTexts(), (std::vector<QString>{notStarted, notStarted}));
  EXPECT_EQ(finished_, 2);
  EXPECT_FALSE(std::filesystem::exists(log()));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(backups())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"CH01_0001.dvr", "CH01_0002.dvr"}));
}

}  // namespace
