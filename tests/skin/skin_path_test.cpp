/*
 * Checks that ResolveSkinPath turns a skin-relative name with backslash or slash separators into a
 * path under the given folder, matching folder and file names exactly first and then without
 * regard to case. When nothing matches, the result keeps the name's own spelling, joined under the
 * folder.
 */
#include "skin/skin_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/temp_folder.h"

namespace {

TEST(ResolveSkinPath, FindsExactNamesThenIgnoresCase) {
  tavix::test::TempFolder folder;
  std::filesystem::create_directories(folder.path() / "BMP" / "CMOS");
  tavix::test::writeFile(folder.path() / "BMP" / "N_VGA_BG.bmp", "x");
  tavix::test::writeFile(folder.path() / "BMP" / "CMOS" / "zoom.bmp", "x");
  tavix::test::writeFile(folder.path() / "BMP" / "Power.bmp", "x");

  struct Case {
    const char* name;
    std::filesystem::path want;
  };
  // Each case pairs a name as a skin writes it with the path wanted; "BMP\\cmos\\ZOOM.bmp" shows
  // that case is ignored at every level, for folders and files alike.
  const Case cases[] = {
      {"BMP\\N_VGA_BG.bmp", folder.path() / "BMP" / "N_VGA_BG.bmp"},
      {"BMP/N_VGA_BG.bmp", folder.path() / "BMP" / "N_VGA_BG.bmp"},
      {"bmp\\n_vga_bg.BMP", folder.path() / "BMP" / "N_VGA_BG.bmp"},
      {"BMP\\cmos\\ZOOM.bmp", folder.path() / "BMP" / "CMOS" / "zoom.bmp"},
      {"BMP\\power.bmp", folder.path() / "BMP" / "Power.bmp"},
      {"BMP\\missing.bmp", folder.path() / "BMP" / "missing.bmp"},
      {"NOPE\\power.bmp", folder.path() / "NOPE" / "power.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(tavix::skin::ResolveSkinPath(c.name, folder.path()), c.want) << c.name;
}

}  // namespace
