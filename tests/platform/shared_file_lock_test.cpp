#include "platform/shared_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <functional>
#include <iterator>
#include <string>

#include "platform/clock.h"
#include "platform/closing_notice.h"
#include "platform/error_text.h"
#include "platform/lease_pause.h"
#include "platform/thread.h"
#include "settings/temp_folder.h"
#include "support/as_nobody.h"
#include "support/non_regular_files.h"

using tavix::platform::LockRefusal;
using tavix::platform::SharedFileLock;
using tavix::test::NonRegular;

namespace {

namespace fs = std::filesystem;

// A copy that finds the lock held gives up at once instead of waiting out the other copy.
class NoWaitForTheLock : public ::testing::Test {
 protected:
  NoWaitForTheLock() : previous_(tavix::platform::setLeasePause([](std::uint32_t) { return false; })) {}
  ~NoWaitForTheLock() override { tavix::platform::setLeasePause(previous_); }

 private:
  tavix::platform::LeasePause previous_;
};

// flock conflicts between two opens of one file even inside one process, as between two copies.
TEST_F(NoWaitForTheLock, ALockBesideTheFileTheLinksLeadToExcludesEveryOtherUntilItGoes) {
  tavix::test::TempFolder temp;
  fs::create_directories(temp.path() / "kept");
  fs::create_symlink("kept/AlarmData.dat", temp.path() / "AlarmData.dat");
  {
    const SharedFileLock first = SharedFileLock::beside(temp.path() / "AlarmData.dat");
    ASSERT_TRUE(first.held()) << first.error();
    EXPECT_TRUE(fs::is_regular_file(temp.path() / "kept" / "AlarmData.dat.lock"));
    EXPECT_FALSE(fs::exists(temp.path() / "kept" / "AlarmData.dat")) << "the lock makes no data file";
    const SharedFileLock second = SharedFileLock::beside(temp.path() / "kept" / "AlarmData.dat");
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), EWOULDBLOCK);
    EXPECT_EQ(second.refusal().kind, LockRefusal::Kind::kHeldElsewhere);
    EXPECT_EQ(second.refusal().file, temp.path() / "kept" / "AlarmData.dat.lock");
  }
  EXPECT_TRUE(SharedFileLock::beside(temp.path() / "AlarmData.dat").held()) << "released with its holder";
}

TEST_F(NoWaitForTheLock, ADescriptorLockExcludesAnotherOpenOfTheSameFile) {
  tavix::test::TempFolder temp;
  const fs::path file = temp.path() / "trace.log";
  const int a = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  const int b = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  {
    const SharedFileLock first = SharedFileLock::onDescriptor(a);
    ASSERT_TRUE(first.held());
    EXPECT_FALSE(SharedFileLock::onDescriptor(b).held());
  }
  EXPECT_TRUE(SharedFileLock::onDescriptor(b).held());
  ::close(a);
  ::close(b);
}

// Something planted under the lock's name is not a lock file: nothing is opened or made through
// it, it stays as it was, and the refusal names the lock file with the one not-a-regular-file reason.
TEST_F(NoWaitForTheLock, WhatIsPlantedInPlaceOfTheLockFileIsNotOpenedThrough) {
  tavix::test::TempFolder temp;
  const fs::path lock = temp.path() / "IPRecord.dat.lock";
  const fs::path elsewhere = temp.path() / "elsewhere";
  struct Case {
    const char* name;
    std::function<bool()> plant;
    mode_t type;
    int reason;
  };
  const Case kCases[] = {
      {"a link leading nowhere", [&] { return ::symlink(elsewhere.c_str(), lock.c_str()) == 0; }, S_IFLNK,
       tavix::platform::kNotRegularFileError},
      {"a link to a regular file",
       [&] {
         tavix::test::writeFile(elsewhere, "");
         return ::symlink(elsewhere.c_str(), lock.c_str()) == 0;
       },
       S_IFLNK, tavix::platform::kNotRegularFileError},
      {"a named pipe", [&] { return tavix::test::makeNonRegular(NonRegular::kPipe, lock); }, S_IFIFO,
       tavix::platform::kNotRegularFileError},
      {"a socket", [&] { return tavix::test::makeNonRegular(NonRegular::kSocket, lock); }, S_IFSOCK,
       tavix::platform::kNotRegularFileError},
      {"a device", [&] { return tavix::test::makeNonRegular(NonRegular::kDevice, lock); }, S_IFCHR,
       tavix::platform::kNotRegularFileError},
      {"a folder", [&] { return tavix::test::makeNonRegular(NonRegular::kFolder, lock); }, S_IFDIR, EISDIR},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (!c.plant()) continue;  // a device needs root
    const bool linkLeadsNowhere = c.type == S_IFLNK && !fs::exists(elsewhere);
    const SharedFileLock taken = SharedFileLock::beside(temp.path() / "IPRecord.dat");
    EXPECT_FALSE(taken.held());
    EXPECT_EQ(taken.refusal().kind, LockRefusal::Kind::kLockFile);
    EXPECT_EQ(taken.refusal().file, lock);
    EXPECT_EQ(tavix::platform::errorText(taken.error()), tavix::platform::errorText(c.reason));
    EXPECT_EQ(tavix::test::typeAt(lock), c.type) << "left as it was";
    if (linkLeadsNowhere) {
      EXPECT_FALSE(fs::exists(elsewhere)) << "a file made where the link leads";
    }
    fs::remove_all(lock);
    fs::remove(elsewhere);
  }
  EXPECT_FALSE(fs::exists(temp.path() / "IPRecord.dat"));
}

// What the data file's links lead to is looked at before its lock is made: a folder, a pipe or a
// device there gets no "<name>.lock" beside it, and the refusal is the data file's own.
TEST_F(NoWaitForTheLock, NoLockFileIsMadeBesideWhatIsNotARegularFile) {
  tavix::test::TempFolder temp;
  for (const auto& c : tavix::test::kNonRegularCases) {
    SCOPED_TRACE(c.name);
    const fs::path target = temp.path() / "target";
    if (!tavix::test::makeNonRegular(c.kind, target)) continue;  // a device needs root
    fs::create_symlink(target, temp.path() / "IPRecord.dat");
    const SharedFileLock taken = SharedFileLock::beside(temp.path() / "IPRecord.dat");
    EXPECT_FALSE(taken.held());
    EXPECT_EQ(taken.refusal().kind, LockRefusal::Kind::kDataFile);
    EXPECT_EQ(taken.refusal().file, target);
    EXPECT_EQ(taken.error(), c.reason);
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.path() / "target.lock"))) << "a lock file made beside it";
    fs::remove(temp.path() / "IPRecord.dat");
    fs::remove_all(target);
  }
}

std::size_t openDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// The lock file's descriptor goes with the lock, taken or not: a change leaves none open.
TEST_F(NoWaitForTheLock, NoDescriptorIsLeftOpenByAChange) {
  tavix::test::TempFolder temp;
  const fs::path book = temp.path() / "IPRecord.dat";
  constexpr int kChanges = 20;
  const std::size_t before = openDescriptors();
  for (int i = 0; i < kChanges; ++i) {
    const SharedFileLock first = SharedFileLock::beside(book);
    ASSERT_TRUE(first.held());
    ASSERT_FALSE(SharedFileLock::beside(book).held()) << "held by the first";
  }
  EXPECT_EQ(openDescriptors(), before);
}

// The access mode of the open descriptor of `file`, from /proc: -1 when none is open.
int openedAccessMode(const fs::path& file) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != file) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    for (std::string word; info >> word;) {
      if (word != "flags:") continue;
      std::string octal;
      info >> octal;
      return static_cast<int>(std::stoul(octal, nullptr, 8)) & O_ACCMODE;
    }
  }
  return -1;
}

// flock on a network file system needs the file open for writing: the lock file is, where the user
// may write it.
TEST_F(NoWaitForTheLock, TheLockFileIsOpenForWriting) {
  tavix::test::TempFolder temp;
  const SharedFileLock taken = SharedFileLock::beside(temp.path() / "IPRecord.dat");
  ASSERT_TRUE(taken.held());
  EXPECT_EQ(openedAccessMode(temp.path() / "IPRecord.dat.lock"), O_RDWR);
}

// A user who may only read the lock file (another user's under a 022 umask, or one of mode 0444)
// opens it read-only, and takes the lock, which flock allows on a local file.
TEST_F(NoWaitForTheLock, AUserWhoMayOnlyReadTheLockFileTakesIt) {
  tavix::test::TempFolder temp(tavix::test::temporaryFolderOthersReach());
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  const fs::path lock = temp.path() / "IPRecord.dat.lock";
  tavix::test::writeFile(lock, "");
  ASSERT_EQ(::chmod(lock.c_str(), 0444), 0);
  const tavix::test::OrdinaryUserAnswer answer =
      tavix::test::runAsOrdinaryUser({"lock", (temp.path() / "IPRecord.dat").string()});
  if (answer.exitCode == tavix::test::kOrdinaryUserUnavailable)
    GTEST_SKIP() << "the helper cannot become an ordinary user here";
  EXPECT_EQ(answer.exitCode, 0);
  EXPECT_EQ(answer.said, "held");
}

// With the lock held by another descriptor for good: what a wait takes, on the program's clock.
class WaitForAHeldLock : public ::testing::Test {
 protected:
  void SetUp() override {
    other_ = ::open((temp_.path() / "IPRecord.dat.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other_, 0);
    ASSERT_EQ(::flock(other_, LOCK_EX | LOCK_NB), 0);
  }
  void TearDown() override {
    letGo();
    tavix::platform::setLeasePause(nullptr);
    tavix::platform::clearProgramClosing();
    tavix::platform::setTimeScale(1.0);
  }
  fs::path book() const { return temp_.path() / "IPRecord.dat"; }
  // The other copy ends, so a wait that the close did not end ends too.
  void letGo() {
    if (other_ >= 0) ::close(other_);
    other_ = -1;
  }

 private:
  tavix::test::TempFolder temp_;
  int other_ = -1;
};

// Each pause of the windows' wait takes longer than it was asked for (the events it takes meanwhile):
// the wait still ends when its time on the program's clock is up, not after so many pauses.
TEST_F(WaitForAHeldLock, TheWaitEndsWhenItsTimeIsUpOnTheProgramsClock) {
  tavix::platform::setTimeScale(0.1);
  tavix::platform::setLeasePause([](std::uint32_t ms) { return tavix::platform::sleepMs(3 * ms); });
  const std::uint64_t start = tavix::platform::steadyMs();
  const SharedFileLock taken = SharedFileLock::beside(book());
  const std::uint64_t waited = tavix::platform::steadyMs() - start;
  EXPECT_FALSE(taken.held());
  EXPECT_EQ(taken.refusal().kind, LockRefusal::Kind::kHeldElsewhere);
  EXPECT_GE(waited, tavix::platform::kSharedFileLockWaitMs);
  // Counting pauses would have waited three times as long.
  EXPECT_LT(waited, 2 * tavix::platform::kSharedFileLockWaitMs);
}

std::promise<void>* g_firstPause = nullptr;
std::atomic<int> g_pauses{0};
bool countedPause(std::uint32_t ms) {
  if (g_pauses++ == 0 && g_firstPause) g_firstPause->set_value();
  return tavix::platform::sleepMs(ms);
}

// The close ends every wait for another copy at once, on any thread: one under way, and one that
// starts after it, which makes no pause at all.
TEST_F(WaitForAHeldLock, TheCloseEndsEveryWaitAtOnce) {
  // Ten seconds of waiting last a thousand: only the close ends the wait within the test's time.
  tavix::platform::setTimeScale(100.0);
  std::promise<void> firstPause;
  g_firstPause = &firstPause;
  g_pauses = 0;
  tavix::platform::setLeasePause(countedPause);
  auto waiting = std::async(std::launch::async, [this] { return SharedFileLock::beside(book()).refusal().kind; });
  const bool paused = firstPause.get_future().wait_for(std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4)) ==
                      std::future_status::ready;
  if (!paused) letGo();
  ASSERT_TRUE(paused) << "the wait never paused";
  tavix::platform::noticeProgramClosing();
  const bool ended = waiting.wait_for(std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4)) == std::future_status::ready;
  if (!ended) letGo();
  ASSERT_TRUE(ended) << "the wait under way went on after the close began";
  EXPECT_EQ(waiting.get(), LockRefusal::Kind::kHeldElsewhere);
  g_firstPause = nullptr;

  g_pauses = 0;
  const SharedFileLock later = SharedFileLock::beside(book());
  EXPECT_FALSE(later.held());
  EXPECT_EQ(later.refusal().kind, LockRefusal::Kind::kHeldElsewhere);
  EXPECT_EQ(g_pauses, 0) << "a wait begun in the close paused";
}

}  // namespace
