#include "login/ip_record_file.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <future>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/lease_pause.h"
#include "platform/shared_file_lock.h"
#include "settings/temp_folder.h"
#include "support/file_size_limit.h"
#include "support/non_regular_files.h"

using tavix::login::DecodeIPRecord;
using tavix::login::DecodeIPRecords;
using tavix::login::EncodeIPRecord;
using tavix::login::IPRecordBytes;
using tavix::login::IPRecordChange;
using tavix::login::IPRecordEntry;
using tavix::login::IPRecordFailure;
using tavix::login::IPRecordFile;
using tavix::login::IPRecordLoad;
using tavix::login::kIPRecordSize;

namespace {

namespace fs = std::filesystem;

IPRecordEntry entry(int i) {
  return {"user" + std::to_string(i), "10.0.0." + std::to_string(i), "comment " + std::to_string(i),
          std::to_string(8000 + i)};
}

std::vector<std::byte> records(int count) {
  std::vector<std::byte> bytes;
  for (int i = 0; i < count; ++i) {
    const auto r = EncodeIPRecord(entry(i));
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  return bytes;
}

std::uint32_t wordAt(const IPRecordBytes& r, std::size_t offset) {
  std::uint32_t v = 0;
  std::memcpy(&v, r.data() + offset, 4);
  return v;
}

TEST(IPRecordCodec, LaysOutTheRecord) {
  const auto r = EncodeIPRecord({"admin", "192.0.2.1", "hall", "8080"});
  EXPECT_EQ(wordAt(r, 0), 0x12121212u);
  EXPECT_EQ(wordAt(r, 132), 0x4C4C4C4Cu);
  EXPECT_EQ(wordAt(r, 264), 0x8A8A8A8Au);
  EXPECT_EQ(wordAt(r, 396), 8080u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 4)), "admin");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 136)), "192.0.2.1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 268)), "hall");
  // The bytes after each text are zero.
  for (std::size_t i = 4 + 5; i < 132; ++i) ASSERT_EQ(r[i], std::byte{0}) << i;
}

TEST(IPRecordCodec, BoundsEachTextField) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  };
  const Case cases[] = {{0, 0}, {127, 127}, {128, 128}, {129, 127}, {200, 127}};
  for (const auto& c : cases) {
    const IPRecordEntry e{std::string(c.length, 'u'), std::string(c.length, 'a'), std::string(c.length, 'c'), "80"};
    const auto decoded = DecodeIPRecord(EncodeIPRecord(e));
    ASSERT_TRUE(decoded) << c.length;
    EXPECT_EQ(decoded->user, std::string(c.kept, 'u')) << c.length;
    EXPECT_EQ(decoded->address, std::string(c.kept, 'a')) << c.length;
    EXPECT_EQ(decoded->comment, std::string(c.kept, 'c')) << c.length;
    // A full field runs into the next check code without spilling into it.
    EXPECT_EQ(decoded->port, "80");
  }
}

TEST(IPRecordCodec, TakesTheLowSixteenBitsOfThePort) {
  auto r = EncodeIPRecord({"u", "a", "c", "80"});
  const std::uint32_t big = 0x00030050;
  std::memcpy(r.data() + 396, &big, 4);
  EXPECT_EQ(DecodeIPRecord(r)->port, "80");
  EXPECT_EQ(wordAt(EncodeIPRecord({"u", "a", "c", "-1"}), 396), 0xFFFFFFFFu);
}

TEST(IPRecordCodec, DecodesWholeRecordsUpToTheFirstDamagedOne) {
  struct Case {
    const char* name;
    std::vector<std::byte> bytes;
    std::size_t entries;
    bool damaged;
  };
  auto badThird = records(4);
  badThird[2 * kIPRecordSize + 132] = std::byte{0};  // the address code of record 3
  auto badFirstCode = records(1);
  badFirstCode[0] = std::byte{0x13};
  auto badLastCode = records(2);
  badLastCode[kIPRecordSize + 264] = std::byte{0};
  auto partial = records(3);
  partial.resize(1000);
  const Case cases[] = {
      {"empty", {}, 0, false},
      {"1000 bytes", partial, 2, false},
      {"bad check code in record 3", badThird, 2, true},
      {"bad first code", badFirstCode, 0, true},
      {"bad comment code in record 2", badLastCode, 1, true},
  };
  for (const auto& c : cases) {
    const IPRecordLoad load = DecodeIPRecords(c.bytes);
    EXPECT_EQ(load.entries.size(), c.entries) << c.name;
    EXPECT_EQ(load.damaged, c.damaged) << c.name;
    for (std::size_t i = 0; i < load.entries.size(); ++i) EXPECT_EQ(load.entries[i], entry(int(i))) << c.name;
  }
}

class IPRecordFileTest : public ::testing::Test {
 protected:
  void write(const std::vector<std::byte>& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::uintmax_t size() const { return fs::file_size(path_); }

  tavix::test::TempFolder temp_;
  fs::path path_ = temp_.path() / "IPRecord.dat";
  IPRecordFile file_{path_};
};

// Loading writes nothing: a missing file is an empty book, and the first save makes the file.
TEST_F(IPRecordFileTest, AMissingFileOpensAnEmptyBookAndStaysEmpty) {
  auto load = file_.Load();
  ASSERT_TRUE(load);
  EXPECT_TRUE(load->entries.empty());
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_TRUE(file_.Save(load->entries).done());
  EXPECT_EQ(size(), 0u);
}

// A partial last record is not loaded, and the next save would drop it: the file is kept aside
// whole first, as a damaged one is.
TEST_F(IPRecordFileTest, APartialRecordIsKeptAsideBeforeTheNextSave) {
  struct Case {
    std::size_t size;
    std::size_t entries;
  };
  const Case kCases[] = {{1000, 2}, {437, 1}, {37, 0}};
  for (const Case& c : kCases) {
    fs::remove(path_.string() + ".bad");
    auto bytes = records(3);
    bytes.resize(c.size);
    write(bytes);
    IPRecordFile file(path_);
    auto load = file.Load();
    ASSERT_TRUE(load) << c.size;
    EXPECT_EQ(load->entries.size(), c.entries) << c.size;
    EXPECT_TRUE(load->partial) << c.size;
    EXPECT_EQ(load->keptAs, path_.string() + ".bad") << c.size;
    EXPECT_TRUE(tavix::test::readFile(path_.string() + ".bad") ==
                std::string(reinterpret_cast<const char*>(bytes.data()), c.size))
        << c.size << ": the whole file is kept";
    ASSERT_TRUE(file.Save(load->entries).done()) << c.size;
    EXPECT_EQ(size(), c.entries * kIPRecordSize) << c.size;
  }
}

TEST_F(IPRecordFileTest, ADamagedFileIsKeptAsideBeforeTheRewrite) {
  auto bytes = records(5);
  bytes[2 * kIPRecordSize + 132] = std::byte{0};
  write(bytes);
  auto load = file_.Load();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->entries.size(), 2u);
  ASSERT_TRUE(file_.Save(load->entries).done());
  EXPECT_EQ(size(), 800u);
  const fs::path bad = path_.string() + ".bad";
  ASSERT_TRUE(fs::exists(bad));
  EXPECT_EQ(fs::file_size(bad), 2000u);

  const auto copies = [&] {
    int found = 0;
    for (const auto& e : fs::directory_iterator(temp_.path())) found += e.path().string().find(".bad") != std::string::npos;
    return found;
  };
  // Reading the same damaged file again (the window shows what is on disk after a failed save)
  // keeps no second copy; another damaged file keeps the first copy and adds one.
  write(bytes);
  ASSERT_TRUE(file_.Load());
  EXPECT_EQ(copies(), 1);
  bytes[3 * kIPRecordSize] = std::byte{0};
  write(bytes);
  const auto again = file_.Load();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->keptAs, path_.string() + ".bad1");
  EXPECT_EQ(fs::file_size(bad), 2000u);
  EXPECT_EQ(copies(), 2);
}

// Behind a link the copy lies beside the file the link leads to, and the link stays.
TEST_F(IPRecordFileTest, ADamagedFileBehindALinkIsKeptWhereTheLinkLeads) {
  const fs::path kept = temp_.path() / "kept" / "book.dat";
  fs::create_directories(kept.parent_path());
  auto bytes = records(2);
  bytes[kIPRecordSize] = std::byte{0};
  tavix::test::writeFile(kept, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  fs::create_symlink(kept, path_);
  auto load = file_.Load();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->keptAs, kept.string() + ".bad");
  EXPECT_EQ(fs::file_size(kept.string() + ".bad"), 800u);
  ASSERT_TRUE(file_.Save(load->entries).done());
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(fs::file_size(kept), 400u);
}

TEST_F(IPRecordFileTest, ADamagedFileThatCannotBeKeptAsideIsNotOpened) {
  auto bytes = records(5);
  bytes[2 * kIPRecordSize + 132] = std::byte{0};
  write(bytes);
  {
    // The copy aside runs into the file size limit.
    const tavix::test::FileSizeLimit limit(1000);
    EXPECT_FALSE(file_.Load());
  }
  EXPECT_EQ(file_.failure().kind, IPRecordFailure::Kind::kNotKeptAside) << "read whole, only the copy failed";
  EXPECT_EQ(file_.failure().error, EFBIG);
  EXPECT_EQ(size(), 2000u);
}

// A file that is there but is no book to read tells why.
TEST_F(IPRecordFileTest, AFileThatCannotBeReadSaysSo) {
  fs::create_directory(path_);
  EXPECT_FALSE(file_.Load());
  EXPECT_EQ(file_.failure().kind, IPRecordFailure::Kind::kUnreadable);
}

TEST_F(IPRecordFileTest, SavesThroughARenameAndKeepsNothingElse) {
  std::vector<IPRecordEntry> entries{entry(1), {std::string(200, 'n'), "host.example", "", "80"}};
  ASSERT_TRUE(file_.Save(entries).done());
  EXPECT_EQ(size(), 800u);
  auto load = file_.Load();
  ASSERT_TRUE(load);
  ASSERT_EQ(load->entries.size(), 2u);
  EXPECT_EQ(load->entries[0], entry(1));
  EXPECT_EQ(load->entries[1].user, std::string(127, 'n'));
  // Only the lock every copy takes lies beside it.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(temp_.path())) files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"IPRecord.dat", "IPRecord.dat.lock"}));
}

// A file in a folder that is not there, or behind a link into one, is a missing file: an empty
// book, whose save then fails and says why. A path through a file is no file at all.
TEST_F(IPRecordFileTest, AFileInAMissingFolderOpensEmptyAndItsSaveFails) {
  fs::create_symlink(temp_.path() / "absent" / "IPRecord.dat", path_);
  for (const fs::path& path : {temp_.path() / "absent" / "IPRecord.dat", path_}) {
    IPRecordFile missing(path);
    const auto load = missing.Load();
    ASSERT_TRUE(load) << path;
    EXPECT_TRUE(load->entries.empty()) << path;
    const auto saved = missing.Save({entry(1)});
    EXPECT_EQ(saved.outcome, tavix::platform::FileReplacement::Outcome::kKept) << path;
    EXPECT_EQ(saved.error, ENOENT) << path;
  }
  EXPECT_TRUE(fs::is_symlink(path_));
  tavix::test::writeFile(temp_.path() / "file", "x");
  EXPECT_FALSE(IPRecordFile(temp_.path() / "file" / "IPRecord.dat").Load());
}

// A change is applied to the file as it is when saved, not to the book the caller loaded long ago:
// what another copy saved in between stays, and an entry is found where the file now has it.
TEST_F(IPRecordFileTest, AChangeIsAppliedToTheFileAsItIsNow) {
  using Kind = IPRecordChange::Kind;
  const IPRecordEntry added{"new", "10.0.0.99", "added", "8099"};
  const IPRecordEntry edited{"edited", "10.0.0.98", "", "81"};
  struct Case {
    const char* name;
    IPRecordChange change;
    std::vector<IPRecordEntry> want;
    int changed;
  };
  // The caller loaded entries 0..2; the file now holds 3, 0, 2 (another copy deleted 1, added 3,
  // and moved 0).
  const std::vector<IPRecordEntry> onDisk{entry(3), entry(0), entry(2)};
  const Case kCases[] = {
      {"add appends", {Kind::kAdd, -1, {}, added}, {entry(3), entry(0), entry(2), added}, 3},
      {"edit at its place", {Kind::kEdit, 2, entry(2), edited}, {entry(3), entry(0), edited}, 2},
      {"edit of a moved entry", {Kind::kEdit, 0, entry(0), edited}, {entry(3), edited, entry(2)}, 1},
      {"delete at its place", {Kind::kDelete, 2, entry(2), {}}, {entry(3), entry(0)}, -1},
      {"delete of a moved entry", {Kind::kDelete, 0, entry(0), {}}, {entry(3), entry(2)}, -1},
  };
  for (const Case& c : kCases) {
    ASSERT_TRUE(IPRecordFile(path_).Save(onDisk).done());
    IPRecordFile file(path_);
    const auto saved = file.Apply(c.change);
    EXPECT_TRUE(saved.written.done()) << c.name;
    EXPECT_FALSE(saved.gone) << c.name;
    EXPECT_EQ(saved.entries, c.want) << c.name;
    EXPECT_EQ(saved.changed, c.changed) << c.name;
    EXPECT_EQ(IPRecordFile(path_).Load()->entries, c.want) << c.name;
  }
}

// An edit or delete of an entry that is no longer in the file writes nothing, and gives what the
// file holds.
TEST_F(IPRecordFileTest, AnEditOrDeleteOfAnEntryNoLongerThereIsRefused) {
  using Kind = IPRecordChange::Kind;
  for (const Kind kind : {Kind::kEdit, Kind::kDelete}) {
    ASSERT_TRUE(IPRecordFile(path_).Save({entry(0), entry(2)}).done());
    const std::string before = tavix::test::readFile(path_);
    const auto saved = IPRecordFile(path_).Apply({kind, 1, entry(1), entry(5)});
    EXPECT_TRUE(saved.gone);
    EXPECT_FALSE(saved.written.done());
    EXPECT_EQ(saved.entries, (std::vector<IPRecordEntry>{entry(0), entry(2)}));
    EXPECT_EQ(tavix::test::readFile(path_), before);
  }
}

// What was saved is what the file gives back, so the next change finds the entry it shows.
TEST_F(IPRecordFileTest, AChangedEntryIsGivenAsTheFileHoldsIt) {
  IPRecordFile file(path_);
  const auto added = file.Apply({IPRecordChange::Kind::kAdd, -1, {}, {std::string(200, 'u'), "h", "", "70000"}});
  ASSERT_TRUE(added.written.done());
  const IPRecordEntry stored{std::string(127, 'u'), "h", "", "4464"};
  EXPECT_EQ(added.entries, std::vector<IPRecordEntry>{stored});
  EXPECT_TRUE(file.Apply({IPRecordChange::Kind::kDelete, 0, added.entries[0], {}}).written.done());
  EXPECT_EQ(fs::file_size(path_), 0u);
}

// Another copy holds the lock throughout: the change is not made, with the reason.
TEST_F(IPRecordFileTest, AChangeWithoutTheLockIsNotMade) {
  const auto previous = tavix::platform::setLeasePause([](std::uint32_t) { return false; });
  ASSERT_TRUE(IPRecordFile(path_).Save({entry(0)}).done());
  {
    const auto other = tavix::platform::SharedFileLock::beside(path_);
    ASSERT_TRUE(other.held());
    for (const auto& change : {IPRecordChange{IPRecordChange::Kind::kAdd, -1, {}, entry(1)},
                               IPRecordChange{IPRecordChange::Kind::kDelete, 0, entry(0), {}}}) {
      const auto saved = IPRecordFile(path_).Apply(change);
      EXPECT_EQ(saved.written.outcome, tavix::platform::FileReplacement::Outcome::kKept);
      EXPECT_EQ(saved.written.error, EWOULDBLOCK);
      EXPECT_EQ(saved.notLocked.kind, tavix::platform::LockRefusal::Kind::kHeldElsewhere);
      EXPECT_EQ(saved.notLocked.file, path_.string() + ".lock");
      EXPECT_FALSE(saved.read);
    }
    EXPECT_FALSE(IPRecordFile(path_).Save({}).done());
  }
  tavix::platform::setLeasePause(previous);
  EXPECT_EQ(size(), kIPRecordSize);
}

// A file damaged since it was loaded is kept aside whole before the change drops what follows the
// damage, once for each damaged image.
TEST_F(IPRecordFileTest, AChangeToADamagedFileKeepsItAsideFirst) {
  auto bytes = records(3);
  bytes[kIPRecordSize] = std::byte{0};
  write(bytes);
  const auto first = file_.Apply({IPRecordChange::Kind::kAdd, -1, {}, entry(7)});
  ASSERT_TRUE(first.written.done());
  EXPECT_EQ(first.keptAs, path_.string() + ".bad");
  EXPECT_EQ(first.entries, (std::vector<IPRecordEntry>{entry(0), entry(7)}));
  EXPECT_EQ(fs::file_size(first.keptAs), 1200u);
  write(bytes);
  const auto again = file_.Apply({IPRecordChange::Kind::kAdd, -1, {}, entry(8)});
  ASSERT_TRUE(again.written.done());
  EXPECT_TRUE(again.keptAs.empty()) << "the same image is kept once";
  EXPECT_FALSE(fs::exists(path_.string() + ".bad1"));
}

// A copy killed in its save leaves its new file beside the book; the next save under the lock
// removes it, and only what has exactly that name and is a regular file, beside the file the links
// lead to. The user's own files there, whatever their names, stay.
TEST_F(IPRecordFileTest, ASaveRemovesTheNewFilesAKilledCopyLeftBesideTheBook) {
  const fs::path kept = temp_.path() / "kept";
  fs::create_directories(kept);
  fs::create_symlink(kept / "IPRecord.dat", path_);
  const std::string ours = tavix::platform::newFileNamePrefix("IPRecord.dat");
  const std::vector<std::string> usersFiles{"IPRecord.dat.Ab12Cd", "IPRecord.dat.backup", "IPRecord.dat.2024v1",
                                            "IPRecord.dat.000000", "IPRecord.dat.bad123", "IPRecord.dat.bad",
                                            ".IPRecord.dat.Ab12Cd", "IPRecord.datAb12Cdx"};
  const std::vector<std::string> notQuiteOurs{ours + "Ab12C", ours + "Ab12Cd7", ours + "Ab-2Cd",
                                              tavix::platform::newFileNamePrefix("Setting.ini") + "Ab12Cd"};
  for (const auto& names : {usersFiles, notQuiteOurs})
    for (const std::string& name : names) tavix::test::writeFile(kept / name, "the user's " + name);
  for (const char* tail : {"Ab12Cd", "000000", "bad123"}) tavix::test::writeFile(kept / (ours + tail), "left");
  fs::create_directory(kept / (ours + "Zz99Zz"));
  fs::create_symlink(kept / "IPRecord.dat.bad", kept / (ours + "Yy88Yy"));
  tavix::test::writeFile(temp_.path() / (ours + "Xx77Xx"), "beside the link");

  ASSERT_TRUE(file_.Apply({IPRecordChange::Kind::kAdd, -1, {}, entry(1)}).written.done());
  std::vector<std::string> left;
  for (const auto& found : fs::directory_iterator(kept)) left.push_back(found.path().filename().string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> want{"IPRecord.dat", "IPRecord.dat.lock", ours + "Yy88Yy", ours + "Zz99Zz"};
  for (const auto& names : {usersFiles, notQuiteOurs}) want.insert(want.end(), names.begin(), names.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  for (const auto& names : {usersFiles, notQuiteOurs})
    for (const std::string& name : names) EXPECT_EQ(tavix::test::readFile(kept / name), "the user's " + name);
  EXPECT_TRUE(fs::exists(temp_.path() / (ours + "Xx77Xx"))) << "beside the link, not the book";

  tavix::test::writeFile(kept / (ours + "Qq11Qq"), "left");
  ASSERT_TRUE(file_.Save({entry(2)}).done());
  EXPECT_FALSE(fs::exists(kept / (ours + "Qq11Qq")));
}

// Files the user keeps beside the book, named as a copy of it might be, stay as they are through
// every change the address book makes.
TEST_F(IPRecordFileTest, EveryChangeKeepsTheUsersFilesBesideTheBook) {
  using Kind = IPRecordChange::Kind;
  const IPRecordChange kChanges[] = {
      {Kind::kAdd, -1, {}, entry(5)}, {Kind::kEdit, 0, entry(0), entry(6)}, {Kind::kDelete, 1, entry(1), {}}};
  const char* const kUsersFiles[] = {"IPRecord.dat.backup", "IPRecord.dat.2024v1"};
  for (const char* name : kUsersFiles) tavix::test::writeFile(temp_.path() / name, std::string("copy ") + name);
  for (const IPRecordChange& change : kChanges) {
    ASSERT_TRUE(IPRecordFile(path_).Save({entry(0), entry(1)}).done());
    EXPECT_TRUE(IPRecordFile(path_).Apply(change).written.done()) << static_cast<int>(change.kind);
    for (const char* name : kUsersFiles)
      EXPECT_EQ(tavix::test::readFile(temp_.path() / name), std::string("copy ") + name)
          << name << " after change " << static_cast<int>(change.kind);
  }
}

// A book whose links lead to a folder or a pipe is refused before its lock is taken: nothing is made
// beside what it leads to, and the refusal is the book's own.
TEST_F(IPRecordFileTest, ABookThatIsNoRegularFileGetsNoLockFileBesideIt) {
  for (const auto& c : tavix::test::kNonRegularCases) {
    SCOPED_TRACE(c.name);
    const fs::path target = temp_.path() / "target";
    if (!tavix::test::makeNonRegular(c.kind, target)) continue;  // a device needs root
    fs::create_symlink(target, path_);
    const auto saved = IPRecordFile(path_).Apply({IPRecordChange::Kind::kAdd, -1, {}, entry(1)});
    EXPECT_FALSE(saved.written.done());
    EXPECT_EQ(saved.written.error, c.reason);
    EXPECT_EQ(saved.notLocked.kind, tavix::platform::LockRefusal::Kind::kDataFile);
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp_.path() / "target.lock")));
    fs::remove(path_);
    fs::remove_all(target);
  }
}

extern "C" char** environ;

// The adder program, a copy of the program saving to the book, run until it ends.
class Adder {
 public:
  Adder(const fs::path& book, const std::string& name, int count, const char* mode = nullptr) {
    const std::string program = std::string(TAVIX_BIN_DIR) + "/address_book_adder";
    std::vector<std::string> args{program, book.string(), name, std::to_string(count)};
    if (mode != nullptr) args.emplace_back(mode);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    ended_ = std::async(std::launch::async, [pid = pid_] {
      int status = 0;
      if (pid < 0) return -1;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    });
  }
  // Its exit status, 128 + the signal that ended it; -1 when it could not be started or did not end
  // within the generous bound (it is then killed).
  int status() {
    if (ended_.wait_for(std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 2)) != std::future_status::ready) {
      ::kill(pid_, SIGKILL);
      ended_.get();
      return -1;
    }
    return ended_.get();
  }

 private:
  pid_t pid_ = -1;
  std::future<int> ended_;
};

// Two copies adding at once on one folder: every entry of each is in the file, in its own order.
TEST_F(IPRecordFileTest, TwoCopiesAddingAtOnceLoseNothing) {
  constexpr int kEach = 150;
  Adder first(path_, "a", kEach);
  Adder second(path_, "b", kEach);
  EXPECT_EQ(first.status(), 0);
  EXPECT_EQ(second.status(), 0);
  const auto load = file_.Load();
  ASSERT_TRUE(load);
  ASSERT_EQ(load->entries.size(), 2u * kEach);
  int next[2] = {0, 0};
  for (const IPRecordEntry& e : load->entries) {
    const int copy = e.user[0] == 'a' ? 0 : 1;
    EXPECT_EQ(e.user.substr(1), std::to_string(next[copy]++));
  }
}

// A copy killed in its save, its new file written beside the book and not yet renamed: the next
// save removes what it left and keeps the user's files there.
TEST_F(IPRecordFileTest, TheNextSaveRemovesWhatACopyKilledInItsSaveLeft) {
  ASSERT_TRUE(file_.Save({entry(0)}).done());
  const char* const kUsersFiles[] = {"IPRecord.dat.backup", "IPRecord.dat.2024v1"};
  for (const char* name : kUsersFiles) tavix::test::writeFile(temp_.path() / name, std::string("copy ") + name);
  const auto names = [this] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(temp_.path())) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = names();

  Adder killed(path_, "k", 1, "killed-in-save");
  ASSERT_EQ(killed.status(), 128 + SIGKILL);
  std::vector<std::string> left;
  for (const std::string& name : names())
    if (!std::binary_search(before.begin(), before.end(), name)) left.push_back(name);
  ASSERT_EQ(left.size(), 1u) << "the killed copy's new file";
  EXPECT_EQ(left[0].front(), '.') << left[0] << " is hidden";

  ASSERT_TRUE(file_.Apply({IPRecordChange::Kind::kAdd, -1, {}, entry(1)}).written.done());
  EXPECT_EQ(names(), before);
  EXPECT_EQ(file_.Load()->entries, (std::vector<IPRecordEntry>{entry(0), entry(1)}));
  for (const char* name : kUsersFiles)
    EXPECT_EQ(tavix::test::readFile(temp_.path() / name), std::string("copy ") + name) << name;
}

}  // namespace
