#include "platform/kept_aside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "settings/temp_folder.h"
#include "support/as_nobody.h"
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

// A root's 0644 list in a folder an ordinary user may write: the folder would let the user rename
// it, but it is not the user's to move, and a new list would then take its place. Taken directly
// and where a link leads; the reason reaches the caller. Where no file can be given to another
// user, the user's own list of mode 0444 in its own folder is the one it may not write.
TEST(KeptAside, KeepsAFileTheUserMayNotWrite) {
  constexpr uid_t kNobody = 65534;
  const bool toAnother = tavix::test::mayGiveFilesAway();
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "behind a link" : "the file itself");
    tavix::test::TempFolder temp(tavix::test::temporaryFolderOthersReach());
    const fs::path file = temp.path() / (linked ? "kept.dat" : "AlarmData.dat");
    writeFile(file, "not a list");
    ASSERT_EQ(::chmod(file.c_str(), toAnother ? 0644 : 0444), 0);
    if (linked) fs::create_symlink("kept.dat", temp.path() / "AlarmData.dat");
    if (toAnother) {
      ASSERT_EQ(::chown(temp.path().c_str(), kNobody, kNobody), 0);
    }
    const tavix::test::OrdinaryUserAnswer answer =
        tavix::test::runAsOrdinaryUser({"move-aside", (temp.path() / "AlarmData.dat").string()});
    if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
      GTEST_SKIP() << "the helper cannot become an ordinary user here";
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.said, "kept: Permission denied");
    EXPECT_EQ(readFile(file), "not a list");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), {}), linked ? 2 : 1) << "nothing made beside it";
  }
}

// The same user's file, in the same folder, is moved: the folder alone decides nothing.
TEST(KeptAside, MovesAFileTheUserMayWrite) {
  constexpr uid_t kNobody = 65534;
  tavix::test::TempFolder temp(tavix::test::temporaryFolderOthersReach());
  const fs::path file = temp.path() / "AlarmData.dat";
  writeFile(file, "not a list");
  if (tavix::test::mayGiveFilesAway()) {
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(temp.path().c_str(), kNobody, kNobody), 0);
  }
  const tavix::test::OrdinaryUserAnswer answer = tavix::test::runAsOrdinaryUser({"move-aside", file.string()});
  if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
    GTEST_SKIP() << "the helper cannot become an ordinary user here";
  EXPECT_EQ(answer.said, "moved to AlarmData.dat.bad");
  EXPECT_EQ(readFile(temp.path() / "AlarmData.dat.bad"), "not a list");
}

}  // namespace
