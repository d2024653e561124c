#include "platform/kept_aside.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "settings/temp_folder.h"

using tavix::platform::copyAside;
using tavix::platform::moveAside;
using tavix::test::readFile;
using tavix::test::writeFile;

namespace {

namespace fs = std::filesystem;

std::span<const std::byte> textBytes(const std::string& text) { return std::as_bytes(std::span(text)); }

// A damaged file behind a link is kept beside the file the link leads to, and the link stays, so
// the next write makes the new file where the link leads, not in the link's place.
TEST(KeptAside, MovesTheFileTheLinksLeadToAndKeepsTheLinks) {
  tavix::test::TempFolder temp;
  const fs::path kept = temp.path() / "kept" / "AlarmData.dat";
  fs::create_directories(kept.parent_path());
  fs::create_symlink("kept/middle.dat", temp.path() / "AlarmData.dat");
  fs::create_symlink("AlarmData.dat", kept.parent_path() / "middle.dat");
  for (const char* name : {"AlarmData.dat.bad", "AlarmData.dat.bad1"}) {
    writeFile(kept, name);
    const auto aside = moveAside(temp.path() / "AlarmData.dat");
    ASSERT_TRUE(aside) << name;
    EXPECT_EQ(*aside, kept.parent_path() / name);
    EXPECT_EQ(readFile(*aside), name) << "an earlier one is not replaced";
    EXPECT_FALSE(fs::exists(kept)) << name;
    EXPECT_TRUE(fs::is_symlink(temp.path() / "AlarmData.dat")) << name;
    EXPECT_TRUE(fs::is_symlink(kept.parent_path() / "middle.dat")) << name;
  }
  EXPECT_FALSE(moveAside(temp.path() / "AlarmData.dat")) << "nothing there to move";
  EXPECT_FALSE(fs::exists(temp.path() / "AlarmData.dat.bad"));
}

TEST(KeptAside, CopiesWhatWasReadBesideTheFileTheLinksLeadTo) {
  tavix::test::TempFolder temp;
  const fs::path kept = temp.path() / "kept" / "IPRecord.dat";
  fs::create_directories(kept.parent_path());
  writeFile(kept, "on disk");
  fs::create_symlink(kept, temp.path() / "IPRecord.dat");
  for (const char* name : {"IPRecord.dat.bad", "IPRecord.dat.bad1"}) {
    const auto aside = copyAside(temp.path() / "IPRecord.dat", textBytes(std::string("read as ") + name));
    ASSERT_TRUE(aside) << name;
    EXPECT_EQ(*aside, kept.parent_path() / name);
    EXPECT_EQ(readFile(*aside), std::string("read as ") + name);
  }
  EXPECT_EQ(readFile(kept), "on disk");
  EXPECT_TRUE(fs::is_symlink(temp.path() / "IPRecord.dat"));
  EXPECT_FALSE(copyAside(temp.path() / "missing" / "IPRecord.dat", textBytes("x"))) << "no folder to hold it";
}

}  // namespace
