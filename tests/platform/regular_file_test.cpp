#include "platform/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/error_text.h"
#include "settings/temp_folder.h"
#include "support/changed_while_read.h"
#include "support/non_regular_files.h"

namespace {

using tavix::platform::RegularFile;

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// A read of the rest is whole only when it ends at the size the file had at its open. A file cut
// or grown while it is read (after its first 64 KiB here) fails the read; a read that stops at its
// bound before that size read what was asked for.
TEST(RegularFile, AWholeReadEndsAtTheSizeTheFileHadAtItsOpen) {
  struct Case {
    const char* name;
    std::uint64_t size;
    std::optional<std::uint64_t> changedTo;
    std::size_t limit;
    std::optional<std::size_t> want;  // the bytes read, nothing for a failed read
  };
  const Case kCases[] = {
      {"unchanged", 200000, std::nullopt, kAll, 200000},
      {"cut", 200000, 100000, kAll, std::nullopt},
      {"grown", 200000, 200001, kAll, std::nullopt},
      {"a bound below the size", 200000, std::nullopt, 100000, 100000},
      {"grown past its size, but the bound is below it", 200000, 300000, 100000, 100000},
      {"grown past its size and read up to a bound beyond it", 200000, 300000, 250000, std::nullopt},
      {"cut below a bound one past its size", 200000, 100000, 200001, std::nullopt},
      {"read up to a bound one past its size", 200000, std::nullopt, 200001, 200000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    tavix::test::TempFolder temp;
    const auto path = temp.path() / "KERNEL16.BIN";
    tavix::test::writeFile(path, std::string(c.size, 'k'));
    std::optional<tavix::test::ChangedWhileRead> change;
    if (c.changedTo) change.emplace(path, 64 * 1024, *c.changedTo);
    RegularFile file(path);
    ASSERT_TRUE(file.isOpen());
    const std::optional<std::string> got = file.readRest(c.limit);
    if (change) {
      EXPECT_TRUE(change->changed());
    }
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->size(), *c.want);
    } else {
      EXPECT_EQ(file.error(), tavix::platform::kChangedWhileReadError);
    }
  }
}

// The same between two reads of the rest, with no hook: the second finds the file cut.
TEST(RegularFile, AFileCutBetweenTwoBoundedReadsFailsTheSecond) {
  tavix::test::TempFolder temp;
  const auto path = temp.path() / "IPRecord.dat";
  tavix::test::writeFile(path, std::string(5000, 'r'));
  RegularFile file(path);
  ASSERT_EQ(file.readRest(1000).value_or(""), std::string(1000, 'r'));
  ASSERT_EQ(::truncate(path.c_str(), 3000), 0);
  EXPECT_FALSE(file.readRest());
  EXPECT_EQ(file.error(), tavix::platform::kChangedWhileReadError);
}

// The reason reads as what happened to the file, not as a call to try again at once.
TEST(RegularFile, AFileChangedWhileItWasReadIsToldSo) {
  EXPECT_EQ(tavix::platform::errorText(tavix::platform::kChangedWhileReadError), "Changed while it was read");
}

// A socket cannot be opened at all, and a pipe with no reader cannot be opened for writing: each is
// told as what it is, like a pipe opened for reading, not as the open's "No such device or
// address". Taken directly and behind a link.
TEST(RegularFile, ASocketOrAPipeTheOpenRefusesIsNotARegularFile) {
  struct Case {
    tavix::test::NonRegular kind;
    const char* name;
    int flags;
  };
  const Case kCases[] = {
      {tavix::test::NonRegular::kSocket, "a socket read", O_RDONLY},
      {tavix::test::NonRegular::kSocket, "a socket written", O_RDWR | O_CREAT},
      {tavix::test::NonRegular::kPipe, "a pipe written without a reader", O_WRONLY},
  };
  for (const Case& c : kCases) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (linked ? " behind a link" : ""));
      tavix::test::TempFolder temp;
      const auto thing = temp.path() / (linked ? "elsewhere" : "AlarmData.dat");
      ASSERT_TRUE(tavix::test::makeNonRegular(c.kind, thing));
      if (linked) std::filesystem::create_symlink("elsewhere", temp.path() / "AlarmData.dat");
      RegularFile file(temp.path() / "AlarmData.dat", c.flags);
      EXPECT_FALSE(file.isOpen());
      EXPECT_EQ(file.status(), RegularFile::Open::kNotRegular);
      EXPECT_EQ(file.error(), tavix::platform::kNotRegularFileError);
    }
  }
}

}  // namespace
