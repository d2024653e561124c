#include "platform/shared_file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/lease_pause.h"
#include "settings/temp_folder.h"

using tavix::platform::SharedFileLock;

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

// A link planted under the lock's name leads nowhere: the lock is not taken through it.
TEST_F(NoWaitForTheLock, ALinkOrFolderInPlaceOfTheLockFileIsNotOpenedThrough) {
  tavix::test::TempFolder temp;
  fs::create_symlink("/dev/null", temp.path() / "IPRecord.dat.lock");
  EXPECT_FALSE(SharedFileLock::beside(temp.path() / "IPRecord.dat").held());
  fs::create_directory(temp.path() / "AlarmData.dat.lock");
  EXPECT_FALSE(SharedFileLock::beside(temp.path() / "AlarmData.dat").held());
}

}  // namespace
