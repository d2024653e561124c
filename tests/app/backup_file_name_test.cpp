/*
 * Tests MakeBackupFileName, which proposes a backup file name for a channel in a folder, and
 * CreateBackupFile, which creates that file. Names run from CHnn_0001.dvr to CHnn_9999.dvr, with
 * the channel in two digits. The proposal is the lowest number with no directory entry of that
 * name, and CHnn_Temp.dvr when all 9999 exist. CreateBackupFile never writes over an entry: if the
 * proposed name has since been taken it moves on to the next free number, and on refusal it
 * reports errno through its optional last argument.
 */
#include "app/backup_file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "settings/temp_folder.h"

using tavix::app::CreateBackupFile;
using tavix::app::MakeBackupFileName;
using tavix::test::TempFolder;
using tavix::test::writeFile;

namespace {

// Joins folder and file with a slash, the form both functions return.
std::string name(const TempFolder& t, const char* file) { return t.path().string() + "/" + file; }

TEST(BackupFileName, ProposesTheFirstNameWithNoEntryOfAnyKind) {
  struct Case {
    const char* what;
    void (*prepare)(const std::filesystem::path&);
    const char* want;
  };
  // Each case prepares a fresh folder. An unreadable file, a folder and a dangling link all count
  // as taken, since only the name's presence matters; another channel's files do not.
  const Case cases[] = {
      {"empty folder", [](const std::filesystem::path&) {}, "CH03_0001.dvr"},
      {"0001 and 0003 present",
       [](const std::filesystem::path& p) {
         writeFile(p / "CH03_0001.dvr", "a");
         writeFile(p / "CH03_0003.dvr", "b");
       },
       "CH03_0002.dvr"},
      {"unreadable file",
       [](const std::filesystem::path& p) {
         writeFile(p / "CH03_0001.dvr", "a");
         ::chmod((p / "CH03_0001.dvr").c_str(), 0);
       },
       "CH03_0002.dvr"},
      {"folder of that name", [](const std::filesystem::path& p) { std::filesystem::create_directory(p / "CH03_0001.dvr"); },
       "CH03_0002.dvr"},
      {"dangling link", [](const std::filesystem::path& p) { std::filesystem::create_symlink(p / "nowhere", p / "CH03_0001.dvr"); },
       "CH03_0002.dvr"},
      {"another channel's files", [](const std::filesystem::path& p) { writeFile(p / "CH05_0001.dvr", "a"); },
       "CH03_0001.dvr"},
  };
  for (const auto& c : cases) {
    TempFolder t;
    c.prepare(t.path());
    EXPECT_EQ(MakeBackupFileName(t.path().string(), 3), name(t, c.want)) << c.what;
  }
}

TEST(BackupFileName, AllNumbersTakenGivesTheTempName) {
  TempFolder t;
  // %.4d pads with zeros, so the loop creates empty files CH07_0001.dvr to CH07_9999.dvr.
  for (int i = 1; i <= 9999; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "CH07_%.4d.dvr", i);
    writeFile(t.path() / file, "");
  }
  EXPECT_EQ(MakeBackupFileName(t.path().string(), 7), name(t, "CH07_Temp.dvr"));
  // When every number is taken, CreateBackupFile accepts the Temp name itself.
  const auto temp = CreateBackupFile(name(t, "CH07_Temp.dvr"), t.path().string(), 7);
  ASSERT_TRUE(temp);
  EXPECT_EQ(temp->path(), name(t, "CH07_Temp.dvr"));
  // With "_Temp" taken too nothing is created, never over a file.
  int error = 0;
  // The refusal comes back with EEXIST as the reason.
  EXPECT_FALSE(CreateBackupFile(name(t, "CH07_Temp.dvr"), t.path().string(), 7, &error));
  EXPECT_EQ(error, EEXIST);
}

TEST(BackupFileName, CreateNeverOverwritesAndMovesToTheNextFreeName) {
  TempFolder t;
  const std::string folder = t.path().string();
  auto proposed = MakeBackupFileName(folder, 3);
  writeFile(proposed, "kept");  // taken between the proposal and Start
  writeFile(t.path() / "CH03_0002.dvr", "kept too");
  // Both 0001 and 0002 exist now, so the create goes to 0003. It leaves the content of 0001 as it
  // was and makes an empty file, which moves the next proposal to 0004.
  auto created = CreateBackupFile(proposed, folder, 3);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->path(), name(t, "CH03_0003.dvr"));
  EXPECT_EQ(tavix::test::readFile(proposed), "kept");
  EXPECT_EQ(std::filesystem::file_size(created->path()), 0u);
  EXPECT_EQ(MakeBackupFileName(folder, 3), name(t, "CH03_0004.dvr"));
}

// The reason comes back with the refusal, so the user hears a full disk as a full disk.
TEST(BackupFileName, RefusesAPathOver1023CharactersOrAMissingFolderAndSaysWhy) {
  TempFolder t;
  int error = 0;
  // One path component of 1030 characters pushes the path past the limit, which gives
  // ENAMETOOLONG; the missing folder below gives ENOENT.
  const std::string longFolder = t.path().string() + "/" + std::string(1030, 'x');
  EXPECT_FALSE(CreateBackupFile(longFolder + "/CH01_0001.dvr", longFolder, 1, &error));
  EXPECT_EQ(error, ENAMETOOLONG);
  const std::string missing = t.path().string() + "/missing";
  EXPECT_FALSE(CreateBackupFile(MakeBackupFileName(missing, 1), missing, 1, &error));
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
