/*
 * Tests CopyFileList and CCopyProgramDlg, which copy a program folder into another folder and
 * point the copy's Setting.ini at the new place. SetUp fills a temporary folder with a fake
 * program: the binary, data files, a player, a disc engine library, pictures in BMP and BMP/LOGIN,
 * and a Setting.ini with a language and an old record path. Each test builds the dialog from
 * source and destination folders given with a trailing "/" and the list from CopyFileList. It
 * waits with copied() until copying() turns false, then checks the files in the copy, the copy's
 * settings and the message box texts built from text(id).
 */
#include "login/copy_program_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "login/copy_program_files.h"
#include "login/dialog_services_fixture.h"
#include "settings/ini_file.h"
#include "settings/long_profile.h"
#include "settings/temp_folder.h"

namespace fs = std::filesystem;
using tavix::test::readFile;
using tavix::test::writeFile;

namespace {

class CopyProgramDialog : public tavix::test::DialogServices {
 protected:
  void SetUp() override {
    DialogServices::SetUp();
    fs::create_directories(program / "BMP/LOGIN");
    fs::create_directories(program / "burn_engine");
    for (const char* name : {"tavix", "CtrlFile.ini", "alarm.wav", "VideoPlayer", "burn_engine/NeroAPI.so",
                             "BMP/ch1.bmp", "BMP/LOGIN/login.bmp"}) {
      writeFile(program / name, std::string("bytes of ") + name);
    }
    writeFile(program / "Setting.ini", "[Lumora]\nLANGUAGE=2\nRecord Path=/old/\n");
  }

  QString folder(const fs::path& path) const { return QString::fromStdString(path.string() + "/"); }
  // The dialog copies while events are pumped, so waiting for copying() to turn false is the only
  // end signal the tests use.
  bool copied(CCopyProgramDlg& dialog) {
    return processUntil([&] { return !dialog.copying(); });
  }

  tavix::test::TempFolder temp;
  fs::path program = temp.path() / "program";
  fs::path copy = temp.path() / "copy";
};

}  // namespace

TEST_F(CopyProgramDialog, ListsTheProgramItsFilesAndEveryPicture) {
  // AlarmData.dat is listed although SetUp never writes it. Pictures come last, with the nested
  // BMP/LOGIN file ahead of the BMP file.
  const auto items = CopyFileList(program, "tavix");
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"AlarmData.dat", "alarm.wav", "CtrlFile.ini", "tavix", "VideoPlayer",
                                             "Setting.ini", "burn_engine/NeroAPI.so", "BMP/LOGIN/login.bmp",
                                             "BMP/ch1.bmp"}));
}

TEST_F(CopyProgramDialog, CopiesTheCompanionPlayerAndDiscEngineOrNamesTheMissingOne) {
  struct Case {
    std::string_view present;  // the companion the program folder holds
    std::string_view missing;
  };
  // Each case keeps only one of the two companions. The present one is copied, and the box is
  // text(4127) with the missing one's path on the next line.
  constexpr Case kCases[] = {{"VideoPlayer", "burn_engine/NeroAPI.so"}, {"burn_engine/NeroAPI.so", "VideoPlayer"}};
  for (const auto& c : kCases) {
    boxes->clear();
    // The copy and both companions are cleared each round, so one case's files cannot satisfy the
    // next.
    fs::remove_all(copy);
    fs::remove_all(program / "burn_engine");
    fs::remove(program / "VideoPlayer");
    fs::create_directories(program / "burn_engine");
    writeFile(program / c.present, "bytes of companion");
    CCopyProgramDlg dialog(nullptr, folder(program), folder(copy), CopyFileList(program, "tavix"));
    ASSERT_TRUE(copied(dialog));
    EXPECT_EQ(readFile(copy / c.present), "bytes of companion") << c.present;
    EXPECT_FALSE(fs::exists(copy / c.missing)) << c.missing;
    // The copy is made and its settings point at it; the user learns what it lacks.
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4127) + "\n" + std::string(c.missing)}) << c.present;
    // Record Path is rewritten to the copy folder with a trailing slash, even though a companion
    // was missing.
    EXPECT_EQ(tavix::settings::IniFile::load(copy / "Setting.ini").find("Lumora", "Record Path"), copy.string() + "/");
  }
}

TEST_F(CopyProgramDialog, CopiesWithProgressAndPointsTheSettingsAtTheCopy) {
  CCopyProgramDlg dialog(nullptr, folder(program), folder(copy), CopyFileList(program, "tavix"));
  // Before copying ends, the percent label reads "  0%", padded to the width of "100%", and OK is
  // disabled.
  EXPECT_EQ(control<QLabel>(dialog, CCopyProgramDlg::IDC_PERCENT)->text(), "  0%");
  EXPECT_FALSE(control<QPushButton>(dialog, CCopyProgramDlg::IDOK)->isEnabled());
  // A reject during the copy is ignored, so the dialog keeps copying.
  dialog.reject();  // no way out while copying
  EXPECT_TRUE(dialog.copying());
  dialog.show();
  savePicture(dialog, "copy_program_dialog_start.png");
  ASSERT_TRUE(copied(dialog));
  savePicture(dialog, "copy_program_dialog_done.png");
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_EQ(control<QLabel>(dialog, CCopyProgramDlg::IDC_PERCENT)->text(), "100%");
  EXPECT_EQ(control<QProgressBar>(dialog, CCopyProgramDlg::IDC_PROGRESS)->value(), 100);
  EXPECT_TRUE(control<QPushButton>(dialog, CCopyProgramDlg::IDOK)->isEnabled());
  EXPECT_EQ(readFile(copy / "BMP/LOGIN/login.bmp"), "bytes of BMP/LOGIN/login.bmp");
  EXPECT_EQ(readFile(copy / "tavix"), "bytes of tavix");
  const auto ini = tavix::settings::IniFile::load(copy / "Setting.ini");
  EXPECT_EQ(ini.find("Lumora", "Record Path"), copy.string() + "/");
  // The wave path is set to the copy's alarm.wav, and LANGUAGE is carried over unchanged as 2.
  EXPECT_EQ(ini.find("Lumora", "Trigger Wav Path"), copy.string() + "/alarm.wav");
  EXPECT_EQ(ini.find("Lumora", "LANGUAGE"), "2");
}

TEST_F(CopyProgramDialog, ReportsAFailedCopyAndLeavesTheSettingsAlone) {
  // The list is taken before alarm.wav is removed, so it still names that file and copying it
  // fails.
  auto items = CopyFileList(program, "tavix");
  fs::remove(program / "alarm.wav");
  CCopyProgramDlg dialog(nullptr, folder(program), folder(copy), items);
  ASSERT_TRUE(copied(dialog));
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_NE(boxTexts()[0].find(text(4126)), std::string::npos);
  EXPECT_NE(boxTexts()[0].find("alarm.wav"), std::string::npos);
  // The copy's Setting.ini still holds "/old/": it was copied but not rewritten after the failure.
  EXPECT_EQ(tavix::settings::IniFile::load(copy / "Setting.ini").find("Lumora", "Record Path"), "/old/");
}

// When every file is copied but the copy's Setting.ini cannot be written, the box names it with
// the reason.
TEST_F(CopyProgramDialog, NamesTheCopysSettingsFileWithTheReasonWhenOnlyItFailed) {
  // A Setting.ini larger than the profile read bound makes the rewrite fail after every file has
  // been copied.
  writeFile(program / "Setting.ini", tavix::test::profileBeyondTheReadBound("[Lumora]\nRecord Path=/old/\n"));
  CCopyProgramDlg dialog(nullptr, folder(program), folder(copy), CopyFileList(program, "tavix"));
  ASSERT_TRUE(copied(dialog));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4126) + "\nSetting.ini: File too large"});
}

TEST_F(CopyProgramDialog, RefusesTheProgramFolderAndFoldersInsideIt) {
  // Both the program folder and a folder inside it are refused with text(4125) before anything is
  // copied.
  for (const fs::path& destination : {program, program / "BMP"}) {
    boxes->clear();
    CCopyProgramDlg dialog(nullptr, folder(program), folder(destination), CopyFileList(program, "tavix"));
    ASSERT_TRUE(copied(dialog));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{text(4125)}) << destination;
  }
  // Nothing was copied into the program: no BMP/BMP exists, and the original Setting.ini is byte
  // for byte as SetUp wrote it.
  EXPECT_FALSE(fs::exists(program / "BMP/BMP"));
  EXPECT_EQ(readFile(program / "Setting.ini"), "[Lumora]\nLANGUAGE=2\nRecord Path=/old/\n");
}
