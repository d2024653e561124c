#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/as_nobody.h"
#include "support/failing_replace_step.h"
#include "support/non_regular_files.h"

using namespace tavix::platform;

namespace {

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavix-fileio-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static mode_t modeOf(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  long entries() const { return std::distance(std::filesystem::directory_iterator(dir_), {}); }

  std::filesystem::path dir_;
};

TEST_F(FileIoTest, WriteAllAppendsEveryByteAndFailsOnADescriptorItCannotWrite) {
  const auto file = dir_ / "out.bin";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const std::string big(200000, 'x');
  EXPECT_TRUE(writeAll(fd, std::string_view("ab\0c", 4)));
  EXPECT_TRUE(writeAll(fd, big));
  EXPECT_TRUE(writeAll(fd, std::string_view{}));
  ::close(fd);
  EXPECT_EQ(read(file), std::string("ab\0c", 4) + big);

  const int readOnly = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  EXPECT_FALSE(writeAll(readOnly, "y"));
  ::close(readOnly);
  EXPECT_FALSE(writeAll(-1, "y"));
}

TEST_F(FileIoTest, WriteAllAtWritesAtTheOffsetAndLeavesThePosition) {
  const auto file = dir_ / "out.bin";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(writeAll(fd, "0123456789"));
  EXPECT_TRUE(writeAllAt(fd, "AB", 3));
  EXPECT_TRUE(writeAllAt(fd, "Z", 12));
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 10);
  EXPECT_FALSE(writeAllAt(-1, "y", 0));
  ::close(fd);
  EXPECT_EQ(read(file), std::string("012AB56789\0\0Z", 13));
}

TEST_F(FileIoTest, ReplaceFileSwapsInTheNewBytesAndKeepsThePermissions) {
  const auto file = dir_ / "list.dat";
  ASSERT_TRUE(replaceFile(file, "first").done());
  EXPECT_EQ(read(file), "first");
  EXPECT_EQ(modeOf(file), 0644u);

  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(replaceFile(file, "second, longer").done());
  EXPECT_EQ(read(file), "second, longer");
  EXPECT_EQ(modeOf(file), 0600u);
  EXPECT_EQ(entries(), 1) << "no temporary file left";
}

// Each outcome with the system's reason: a folder that takes no new file keeps the old one; a
// folder that cannot be synced has the new one already, which a power cut may still undo.
TEST_F(FileIoTest, ReplaceFileTellsWhetherItKeptOrReplacedTheFile) {
  using Outcome = FileReplacement::Outcome;
  struct Case {
    const char* name;
    std::optional<ReplaceStep> failing;
    int error;
    Outcome want;
    const char* left;
  };
  const Case kCases[] = {
      {"nothing fails", std::nullopt, 0, Outcome::kReplaced, "new"},
      {"the folder takes no new file", ReplaceStep::kMakeNewFile, EROFS, Outcome::kKept, "old"},
      {"the disk is full", ReplaceStep::kMakeNewFile, ENOSPC, Outcome::kKept, "old"},
      {"the folder cannot be synced", ReplaceStep::kSyncFolder, EIO, Outcome::kReplacedUnsynced, "new"},
  };
  const auto file = dir_ / "list.dat";
  for (const Case& c : kCases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "old";
    std::optional<tavix::test::FailingReplaceStep> fault;
    if (c.failing) fault.emplace(*c.failing, c.error);
    const FileReplacement got = replaceFile(file, "new");
    EXPECT_EQ(got.outcome, c.want) << c.name;
    EXPECT_EQ(got.error, c.error) << c.name;
    EXPECT_EQ(got.done(), c.want == Outcome::kReplaced) << c.name;
    EXPECT_EQ(read(file), c.left) << c.name;
    EXPECT_EQ(entries(), 1) << c.name << ": no temporary file left";
  }
}

TEST_F(FileIoTest, ReplaceFileInAMissingFolderFailsAndLeavesNothing) {
  const FileReplacement got = replaceFile(dir_ / "missing" / "list.dat", "x");
  EXPECT_EQ(got.outcome, FileReplacement::Outcome::kKept);
  EXPECT_EQ(got.error, ENOENT);
  EXPECT_EQ(entries(), 0);
}

// The rename reaches the disk with the folder it was made in, the one the links lead to, once the
// file holds the new bytes.
TEST_F(FileIoTest, ReplaceFileSyncsTheFolderOfTheRenameAfterIt) {
  const auto kept = dir_ / "kept" / "Setting.ini";
  std::filesystem::create_directories(kept.parent_path());
  std::ofstream(kept, std::ios::binary) << "old";
  std::filesystem::create_symlink(kept, dir_ / "Setting.ini");
  std::vector<std::pair<std::filesystem::path, std::string>> synced;
  setReplaceStepFault([&](ReplaceStep step, const std::filesystem::path& folder) {
    if (step == ReplaceStep::kSyncFolder) synced.emplace_back(folder, read(kept));
    return 0;
  });
  const FileReplacement got = replaceFile(dir_ / "Setting.ini", "new");
  setReplaceStepFault({});
  EXPECT_TRUE(got.done());
  const std::vector<std::pair<std::filesystem::path, std::string>> want{{kept.parent_path(), "new"}};
  EXPECT_EQ(synced, want);
}

// A settings file may be a link, through more links, to a file kept elsewhere: the new bytes go
// into the file the chain ends at, with its permissions, and every link stays a link.
TEST_F(FileIoTest, ReplaceFileWritesWhereTheLinksLeadAndKeepsThem) {
  const auto kept = dir_ / "kept" / "Setting.ini";
  std::filesystem::create_directories(kept.parent_path());
  // A chain as long as the kernel follows when it opens the file.
  std::vector<std::filesystem::path> chain;
  for (int i = 1; i < kMostLinks; ++i) chain.push_back(dir_ / ("link" + std::to_string(i)));
  struct Case {
    const char* name;
    std::vector<std::filesystem::path> links;  // the first is written; each leads to the next, the last to `kept`
    bool relative;
  };
  const Case kCases[] = {
      {"one link", {dir_ / "Setting.ini"}, false},
      {"two links, the first relative", {dir_ / "Setting.ini", dir_ / "kept" / "middle.ini"}, true},
      {"forty links", [&] {
         auto links = chain;
         links.insert(links.begin(), dir_ / "Setting.ini");
         return links;
       }(), true},
  };
  for (const Case& c : kCases) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(kept.parent_path());
    std::ofstream(kept, std::ios::binary) << "[Lumora]\r\nold=1\r\n";
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    for (std::size_t i = 0; i < c.links.size(); ++i) {
      const auto next = i + 1 < c.links.size() ? c.links[i + 1] : kept;
      const auto target = c.relative ? std::filesystem::relative(next, c.links[i].parent_path()) : next;
      std::filesystem::create_symlink(target, c.links[i]);
    }
    ASSERT_TRUE(replaceFile(c.links.front(), "[Lumora]\r\nnew=2\r\n").done()) << c.name;
    EXPECT_EQ(read(kept), "[Lumora]\r\nnew=2\r\n") << c.name;
    EXPECT_EQ(modeOf(kept), 0640u) << c.name;
    for (const auto& link : c.links) EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name << ": " << link;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept.parent_path()), {}),
              c.links.size() == 2 ? 2 : 1)
        << c.name << ": no temporary file left beside the file";
  }
}

TEST_F(FileIoTest, ReplaceFileThroughADanglingLinkMakesTheFileItNames) {
  std::filesystem::create_directory(dir_ / "kept");
  std::filesystem::create_symlink("kept/Setting.ini", dir_ / "Setting.ini");
  ASSERT_TRUE(replaceFile(dir_ / "Setting.ini", "x=1\n").done());
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "Setting.ini"));
  EXPECT_EQ(read(dir_ / "kept" / "Setting.ini"), "x=1\n");
  EXPECT_EQ(modeOf(dir_ / "kept" / "Setting.ini"), 0644u);
}

// A loop, or a chain longer than the kernel follows, leads to no file: nothing is written, the
// links stay as they were, and the write says it failed.
TEST_F(FileIoTest, ReplaceFileThroughALoopOrAnOverlongChainFailsAndWritesNothing) {
  const auto entryNames = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  };
  std::filesystem::create_symlink("b.ini", dir_ / "a.ini");
  std::filesystem::create_symlink("a.ini", dir_ / "b.ini");
  std::ofstream(dir_ / "end.ini", std::ios::binary) << "kept";
  std::filesystem::path next = dir_ / "end.ini";
  for (int i = 0; i <= kMostLinks; ++i) {
    const auto link = dir_ / ("chain" + std::to_string(i) + ".ini");
    std::filesystem::create_symlink(next.filename(), link);
    next = link;
  }
  const auto names = entryNames();
  for (const auto& start : {dir_ / "a.ini", next}) {
    const FileReplacement got = replaceFile(start, "new");
    EXPECT_EQ(got.outcome, FileReplacement::Outcome::kKept) << start;
    EXPECT_EQ(got.error, ELOOP) << start;
    EXPECT_EQ(entryNames(), names) << start << ": nothing written, no temporary file left";
    EXPECT_TRUE(std::filesystem::is_symlink(start)) << start;
  }
  EXPECT_EQ(read(dir_ / "end.ini"), "kept");
}

// A folder, a device, a pipe or a socket where the links lead is not a file to write over: it stays
// as it was, no new file is left beside it, and the reason says why.
TEST_F(FileIoTest, ReplaceFileRefusesWhatIsNotARegularFile) {
  for (const auto& c : tavix::test::kNonRegularCases) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (linked ? " behind a link" : ""));
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directory(dir_);
      const auto thing = dir_ / (linked ? "Documents" : "AlarmData.dat");
      if (!tavix::test::makeNonRegular(c.kind, thing)) {
        EXPECT_EQ(c.kind, tavix::test::NonRegular::kDevice) << "only a device node needs root";
        continue;
      }
      if (linked) std::filesystem::create_symlink("Documents", dir_ / "AlarmData.dat");
      const mode_t type = tavix::test::typeAt(thing);
      int steps = 0;
      setReplaceStepFault([&](ReplaceStep, const std::filesystem::path&) { return ++steps, 0; });
      const FileReplacement got = replaceFile(dir_ / "AlarmData.dat", "new");
      setReplaceStepFault({});
      EXPECT_EQ(got.outcome, FileReplacement::Outcome::kKept);
      EXPECT_EQ(got.error, c.reason);
      EXPECT_EQ(steps, 0) << "no new file was even made";
      EXPECT_EQ(tavix::test::typeAt(thing), type);
      EXPECT_EQ(entries(), linked ? 2 : 1) << "no new file left";
    }
  }
}

// What stands where the links lead is looked at again once the new file is written: a pipe or a
// device put in the file's place meanwhile is not swapped for a regular file.
TEST_F(FileIoTest, ReplaceFileRefusesAThingPutInTheFilesPlaceWhileItWrote) {
  for (const auto& c : tavix::test::kNonRegularCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    const auto file = dir_ / "AlarmData.dat";
    std::ofstream(file, std::ios::binary) << "old";
    bool made = false;
    setReplaceStepFault([&](ReplaceStep step, const std::filesystem::path&) {
      if (step == ReplaceStep::kRename) made = std::filesystem::remove(file) && tavix::test::makeNonRegular(c.kind, file);
      return 0;
    });
    const FileReplacement got = replaceFile(file, "new");
    setReplaceStepFault({});
    if (!made) {
      EXPECT_EQ(c.kind, tavix::test::NonRegular::kDevice) << "only a device node needs root";
      continue;
    }
    EXPECT_EQ(got.outcome, FileReplacement::Outcome::kKept);
    EXPECT_EQ(got.error, c.reason);
    EXPECT_NE(tavix::test::typeAt(file), mode_t{S_IFREG});
    EXPECT_EQ(entries(), 1) << "no new file left";
  }
}

// A file of mode 0444, root's, in a folder an ordinary user may write: the user's replace would
// rename over it, but it is not the user's to write. Taken directly and where a link leads. Where
// no folder can be given to another user, the user's own file in its own folder.
TEST_F(FileIoTest, ReplaceFileKeepsAFileTheUserMayNotWrite) {
  constexpr uid_t kNobody = 65534;
  const std::string before = "[Lumora]\r\nServer Name=10.1.2.3\r\n";
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "behind a link" : "the file itself");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    const auto file = dir_ / (linked ? "kept.ini" : "Setting.ini");
    std::ofstream(file, std::ios::binary) << before;
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    if (linked) std::filesystem::create_symlink("kept.ini", dir_ / "Setting.ini");
    if (tavix::test::mayGiveFilesAway()) {
      ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
    }
    const tavix::test::OrdinaryUserAnswer answer =
        tavix::test::runAsOrdinaryUser({"replace", (dir_ / "Setting.ini").string(), "new"});
    if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
      GTEST_SKIP() << "the helper cannot become an ordinary user here";
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.said, "kept: Permission denied");
    EXPECT_EQ(read(file), before);
    EXPECT_EQ(modeOf(file), 0444u);
    struct stat st {};
    ASSERT_EQ(::lstat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid()) << "still the owner's file";
    EXPECT_EQ(entries(), linked ? 2 : 1) << "no new file left";
  }
}

// A file a group shares stays the group's when a member of the group saves it: its owner can go on
// writing it. A user outside the group may write a file open to all, but cannot give the new file
// that group: it is then the user's own, group and all.
TEST_F(FileIoTest, ReplaceFileKeepsTheGroupWhereTheUserMayGiveIt) {
  constexpr uid_t kOwner = 1234;
  constexpr gid_t kShared = 4242;
  constexpr gid_t kNobody = 65534;
  struct Case {
    const char* name;
    std::optional<gid_t> member;  // the group the saving user is also a member of
    mode_t mode;
    gid_t wantGroup;
  };
  const Case kCases[] = {
      {"a member of the group", kShared, 0664, kShared},
      {"a member with a mode of its own", kShared, 0660, kShared},
      {"a user outside the group", std::nullopt, 0666, kNobody},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directory(dir_);
    const auto file = dir_ / "IPRecord.dat";
    std::ofstream(file, std::ios::binary) << "old";
    // Only a root may give them to another user, and the root of a user namespace may have no other
    // user or group to give them to.
    const int given = ::chown(dir_.c_str(), kOwner, kShared) == 0 ? 0 : errno;
    if (given == EPERM || given == EINVAL) GTEST_SKIP() << "no other user to give files to here";
    ASSERT_EQ(given, 0);
    ASSERT_EQ(::chmod(dir_.c_str(), c.member ? 0775 : 0777), 0);
    ASSERT_EQ(::chown(file.c_str(), kOwner, kShared), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    std::vector<std::string> args{"replace", file.string(), "new"};
    if (c.member) args.insert(args.begin(), {"--group", std::to_string(*c.member)});
    const tavix::test::OrdinaryUserAnswer answer = tavix::test::runAsOrdinaryUser(args);
    if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
      GTEST_SKIP() << "the helper cannot become an ordinary user here";
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(answer.said, "done");
    EXPECT_EQ(read(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, c.wantGroup);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(entries(), 1) << "no new file left";
  }
}

// The user's own save of a file of another of its groups keeps that group too.
TEST_F(FileIoTest, ReplaceFileKeepsTheGroupOfTheUsersOwnFile) {
  const auto file = dir_ / "Setting.ini";
  std::ofstream(file, std::ios::binary) << "old";
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  // Root may give a file any group; anyone else one of its own other than the one it makes files with.
  gid_t other = 4242;
  int given = ::chown(file.c_str(), static_cast<uid_t>(-1), other) == 0 ? 0 : errno;
  if (given == EPERM || given == EINVAL) {
    std::vector<gid_t> groups(NGROUPS_MAX);
    groups.resize(static_cast<std::size_t>(std::max(::getgroups(NGROUPS_MAX, groups.data()), 0)));
    const auto found = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
    if (found == groups.end()) GTEST_SKIP() << "this user is in no group but its own";
    other = *found;
    given = ::chown(file.c_str(), static_cast<uid_t>(-1), other) == 0 ? 0 : errno;
  }
  // The root of a user namespace may have no other group.
  if (given == EINVAL) GTEST_SKIP() << "no other group here";
  ASSERT_EQ(given, 0);
  ASSERT_TRUE(replaceFile(file, "new").done());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, other);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(read(file), "new");
}

}  // namespace
