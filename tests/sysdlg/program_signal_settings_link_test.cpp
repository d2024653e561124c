// The built program as a process of its own: a Setting.ini that is a link to a file kept elsewhere
// is read through the link and, at the close a signal asks for, saved where the link leads: the link
// stays a link, and every byte of the file the save does not change is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/ini_file.h"
#include "sysdlg/program_process.h"

namespace {

namespace fs = std::filesystem;
using tavix::test::process::ProgramProcess;

class ProgramSignalSettings : public ProgramProcess {};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ProgramSignalSettings, ALinkedSettingIniIsSavedWhereItLeadsWithEveryOtherByteKept) {
  const fs::path kept = folder_ / "kept" / "Setting.ini";
  fs::create_directories(kept.parent_path());
  // The login fields the fixture writes go through the link too.
  fs::create_symlink(kept, programs() / "Setting.ini");
  const std::string other = "[Other]\r\n; mine\r\nServerPort=1\r\n";
  ASSERT_TRUE(StartToLogin({"--model", "K41R", "--firmware", "1046"}, other));
  ASSERT_TRUE(LogIn());
  const std::string before = Read(kept);
  ASSERT_TRUE(before.ends_with(other)) << before;
  ASSERT_FALSE(tavix::settings::IniFile::load(kept).find("Lumora", "brightness")) << before;

  SignalAndCheckEnd();
  EXPECT_TRUE(fs::is_symlink(programs() / "Setting.ini"));
  const std::string after = Read(kept);
  // The saved keys the file lacked follow the section's last line; everything around them stays.
  const std::size_t lumoraEnd = before.size() - other.size();
  EXPECT_EQ(after.substr(0, lumoraEnd), before.substr(0, lumoraEnd)) << after;
  EXPECT_TRUE(after.ends_with(other)) << after;
  EXPECT_TRUE(tavix::settings::IniFile::load(kept).find("Lumora", "brightness")) << after;
  EXPECT_EQ(std::distance(fs::directory_iterator(kept.parent_path()), {}), 1) << "no temporary file left";
}

}  // namespace
