/*
 * Tests ProgramCopy, which copies a listed set of program files into another folder. The tests
 * drive it in one order: DestinationAllowed, PrepareFolders, CopyNext until it returns false, then
 * WriteSettings. After each step, PercentText gives progress over the whole list, and Failures
 * collects "name: reason" strings. WriteSettings points the copy's Setting.ini at the copy and
 * leaves the program's own file alone; it refuses once any failure is recorded. A missing item
 * flagged false is passed over without a failure, while a missing item flagged true is reported.
 */
#include "app/program_copy.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>

#include "settings/ini_file.h"
#include "settings/long_profile.h"
#include "settings/temp_folder.h"

using tavix::app::ProgramCopy;
using tavix::app::ProgramCopyItem;

namespace fs = std::filesystem;
using tavix::test::readFile;
using tavix::test::TempFolder;
using tavix::test::writeFile;

namespace {

// Eight items, so each one counts 100/8 percent, truncated. AlarmData.dat, flagged false, may be
// absent without a failure.
const std::vector<ProgramCopyItem> kItems = {
    {"tavix", true},          {"CtrlFile.ini", true},           {"alarm.wav", true},
    {"Setting.ini", false},   {"AlarmData.dat", false},         {"BMP/ch1.bmp", true},
    {"BMP/ch1_a.bmp", true},  {"BMP/LOGIN/login_0.bmp", true},
};

void makeProgram(const fs::path& folder) {
  fs::create_directories(folder / "BMP/LOGIN");
  for (const auto& item : kItems) {
    if (item.name == "AlarmData.dat") continue;  // not made yet on this machine
    writeFile(folder / item.name, "bytes of " + item.name);
  }
  // An extra section and key let the tests check that the rewrite keeps what it does not own.
  writeFile(folder / "Setting.ini", "[Lumora]\nLANGUAGE=2\nRecord Path=/old/\n[Other]\nx=1\n");
}

}  // namespace

TEST(ProgramCopy, CopiesEveryFileAndPointsTheSettingsAtTheCopy) {
  TempFolder temp;
  const fs::path program = temp.path() / "program";
  const fs::path copy = temp.path() / "copy";
  makeProgram(program);
  ProgramCopy job(program, copy, kItems);
  ASSERT_TRUE(job.DestinationAllowed());
  // Before any copy, the percent is right-aligned in four characters.
  EXPECT_EQ(job.PercentText(), "  0%");
  ASSERT_TRUE(job.PrepareFolders());
  std::vector<std::string> texts;
  while (job.CopyNext()) texts.push_back(job.PercentText());
  // Each value is done*100/8 in integers: for example, 3 gives 300/8 = 37.
  EXPECT_EQ(texts, (std::vector<std::string>{" 12%", " 25%", " 37%", " 50%", " 62%", " 75%", " 87%", "100%"}));
  EXPECT_TRUE(job.Failures().empty());
  for (const auto& item : kItems) {
    if (item.name == "Setting.ini" || item.name == "AlarmData.dat") continue;
    EXPECT_EQ(readFile(copy / item.name), "bytes of " + item.name) << item.name;
  }
  // An optional file absent from the program stays absent in the copy.
  EXPECT_FALSE(fs::exists(copy / "AlarmData.dat"));
  ASSERT_TRUE(job.WriteSettings());
  const auto ini = tavix::settings::IniFile::load(copy / "Setting.ini");
  // Folder paths are written with a trailing slash. Snapshot Path is added although the source had
  // none, and Trigger Wav Path names the copied alarm.wav.
  const std::string folder = copy.string() + "/";
  EXPECT_EQ(ini.find("Lumora", "Record Path"), folder);
  EXPECT_EQ(ini.find("Lumora", "Snapshot Path"), folder);
  EXPECT_EQ(ini.find("Lumora", "Trigger Wav Path"), folder + "alarm.wav");
  EXPECT_EQ(ini.find("Lumora", "LANGUAGE"), "2");
  EXPECT_EQ(ini.find("Other", "x"), "1");
  // The program's own settings stay as they were.
  EXPECT_EQ(tavix::settings::IniFile::load(program / "Setting.ini").find("Lumora", "Record Path"), "/old/");
}

TEST(ProgramCopy, PercentFollowsIntegerDivisionOverTheWholeList) {
  // 785 optional items that do not exist: CopyNext still advances past each one without a failure.
  std::vector<ProgramCopyItem> many(785, ProgramCopyItem{"missing", false});
  TempFolder temp;
  ProgramCopy job(temp.path() / "none", temp.path() / "copy", many);
  struct Case {
    std::size_t done;
    const char* text;
  };
  // Traced through done*100/785: 700/785 = 0, 800/785 = 1, 39200/785 = 49 (from 49.9), 78500/785 =
  // 100.
  constexpr Case kCases[] = {{1, "  0%"}, {7, "  0%"}, {8, "  1%"}, {392, " 49%"}, {785, "100%"}};
  std::size_t done = 0;
  for (const auto& c : kCases) {
    while (done < c.done && job.CopyNext()) ++done;
    EXPECT_EQ(job.PercentText(), c.text) << c.done;
  }
}

TEST(ProgramCopy, MissingProgramFileIsReportedAndTheSettingsAreNotWritten) {
  TempFolder temp;
  const fs::path program = temp.path() / "program";
  makeProgram(program);
  // A required file in the middle is removed; copying goes on past it, as the later login_0.bmp
  // shows.
  fs::remove(program / "BMP/ch1_a.bmp");
  ProgramCopy job(program, temp.path() / "copy", kItems);
  ASSERT_TRUE(job.PrepareFolders());
  while (job.CopyNext()) {
  }
  EXPECT_EQ(job.Failures(), std::vector<std::string>{"BMP/ch1_a.bmp: No such file or directory"});
  EXPECT_TRUE(fs::exists(temp.path() / "copy/BMP/LOGIN/login_0.bmp"));
  // The recorded failure blocks the rewrite, so the copied Setting.ini keeps /old/.
  EXPECT_FALSE(job.WriteSettings());
  EXPECT_EQ(tavix::settings::IniFile::load(temp.path() / "copy/Setting.ini").find("Lumora", "Record Path"), "/old/");
}

// Every file is copied, but the copy's Setting.ini cannot be written (longer than a profile is
// read, so its save would lose lines): the failures name it with the reason.
TEST(ProgramCopy, ACopysSettingsFileThatCannotBeWrittenIsAFailureWithItsReason) {
  TempFolder temp;
  const fs::path program = temp.path() / "program";
  makeProgram(program);
  // The copied settings are larger than a profile is read, so a save would lose lines.
  const std::string image = tavix::test::profileBeyondTheReadBound("[Lumora]\r\nRecord Path=/old/\r\n");
  writeFile(program / "Setting.ini", image);
  ProgramCopy job(program, temp.path() / "copy", kItems);
  ASSERT_TRUE(job.PrepareFolders());
  while (job.CopyNext()) {
  }
  // The copy itself succeeds; only the rewrite fails.
  ASSERT_TRUE(job.Failures().empty());
  EXPECT_FALSE(job.WriteSettings());
  EXPECT_EQ(job.Failures(), std::vector<std::string>{"Setting.ini: File too large"});
  EXPECT_TRUE(readFile(temp.path() / "copy/Setting.ini") == image) << "the copy's settings changed";
}

TEST(ProgramCopy, RefusesTheProgramFolderAndAnythingInsideIt) {
  TempFolder temp;
  const fs::path program = temp.path() / "program";
  makeProgram(program);
  fs::create_symlink(program, temp.path() / "link");
  struct Case {
    fs::path destination;
    bool allowed;
  };
  // Refused are the program folder written either way, anything below it even if not yet made, a
  // path through "..", and a path through a symlink. "programs" shares a string prefix yet is
  // allowed, as is the parent.
  const Case cases[] = {
      {program, false},
      {program.string() + "/", false},
      {program / "BMP", false},
      {program / "new/deeper", false},
      {program / ".." / "program" / "x", false},
      {temp.path() / "link" / "x", false},
      {temp.path() / "programs", true},
      {temp.path() / "copy", true},
      {temp.path(), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgramCopy(program, c.destination, kItems).DestinationAllowed(), c.allowed) << c.destination;
  }
}

TEST(ProgramCopy, FolderThatCannotBeMadeIsAFailureWithItsReason) {
  TempFolder temp;
  writeFile(temp.path() / "file", "x");
  // The destination lies under a regular file, so its folders cannot be made.
  ProgramCopy job(temp.path(), temp.path() / "file" / "copy", kItems);
  EXPECT_FALSE(job.PrepareFolders());
  ASSERT_FALSE(job.Failures().empty());
  // The failure names the folder with a trailing slash.
  EXPECT_EQ(job.Failures().front(), (temp.path() / "file" / "copy").string() + "/: Not a directory");
}

// Each file that could not be copied is named with the reason, in words that say what stands
// there: a pipe where a file is read or written is not a regular file, and a data file that cannot
// even be looked at is no missing one.
TEST(ProgramCopy, EveryFailureNamesTheFileAndTheReason) {
  struct Case {
    const char* name;
    // make returns false when it could not set the case up, and the ASSERT below then stops that
    // case.
    std::function<bool(const fs::path& program, const fs::path& copy)> make;
    std::string want;
  };
  const Case kCases[] = {
      {"a pipe in a program file's place",
       [](const fs::path& program, const fs::path&) {
         fs::remove(program / "alarm.wav");
         return ::mkfifo((program / "alarm.wav").c_str(), 0600) == 0;
       },
       "alarm.wav: Not a regular file"},
      {"a pipe in the copy's place",
       [](const fs::path&, const fs::path& copy) {
         // The copy folder does not exist yet, so create_directories returns true here.
         return fs::create_directories(copy) && ::mkfifo((copy / "CtrlFile.ini").c_str(), 0600) == 0;
       },
       "CtrlFile.ini: Not a regular file"},
      {"a data file behind a loop of links",
       [](const fs::path& program, const fs::path&) {
         // The link names itself, so opening it loops.
         fs::create_symlink("AlarmData.dat", program / "AlarmData.dat");
         return true;
       },
       "AlarmData.dat: Too many levels of symbolic links"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so no case's setup leaks into the next.
    TempFolder temp;
    const fs::path program = temp.path() / "program";
    const fs::path copy = temp.path() / "copy";
    makeProgram(program);
    ASSERT_TRUE(c.make(program, copy));
    ProgramCopy job(program, copy, kItems);
    ASSERT_TRUE(job.PrepareFolders());
    while (job.CopyNext()) {
    }
    // Exactly one failure is expected per case, and it blocks the rewrite.
    EXPECT_EQ(job.Failures(), std::vector<std::string>{c.want});
    EXPECT_FALSE(job.WriteSettings());
  }
}
