#include "platform/kept_aside.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "settings/temp_folder.h"
#include "support/non_regular_files.h"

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

// A folder, a device, a pipe or a socket where a data file is expected, whether the name is that
// thing or a link to it, is neither moved nor copied beside: the reason tells why, and nothing new
// is made beside it.
TEST(KeptAside, RefusesWhatIsNotARegularFile) {
  for (const auto& c : tavix::test::kNonRegularCases) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (linked ? " behind a link" : ""));
      tavix::test::TempFolder temp;
      const fs::path thing = temp.path() / (linked ? "Documents" : "AlarmData.dat");
      if (!tavix::test::makeNonRegular(c.kind, thing)) {
        EXPECT_EQ(c.kind, tavix::test::NonRegular::kDevice) << "only a device node needs root";
        continue;
      }
      if (linked) fs::create_symlink("Documents", temp.path() / "AlarmData.dat");
      const mode_t type = tavix::test::typeAt(thing);
      const auto moved = moveAside(temp.path() / "AlarmData.dat");
      EXPECT_FALSE(moved);
      EXPECT_EQ(moved.error, c.reason);
      const auto copied = copyAside(temp.path() / "AlarmData.dat", textBytes("read"));
      EXPECT_FALSE(copied);
      EXPECT_EQ(copied.error, c.reason);
      EXPECT_EQ(tavix::test::typeAt(thing), type) << "it stays where it was";
      EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), {}), linked ? 2 : 1) << "nothing made beside it";
    }
  }
}

}  // namespace
