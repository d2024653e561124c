// Another copy of the program changing a data file: the lock every copy takes beside it, held on a
// descriptor of the test's own until it lets go.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace tavix::test {

class AnotherCopysLock {
 public:
  explicit AnotherCopysLock(const std::filesystem::path& file)
      : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_GE(fd_.load(), 0);
    EXPECT_EQ(::flock(fd_.load(), LOCK_EX), 0);
  }
  ~AnotherCopysLock() { letGo(); }
  AnotherCopysLock(const AnotherCopysLock&) = delete;
  AnotherCopysLock& operator=(const AnotherCopysLock&) = delete;
  // From any thread, once.
  void letGo() {
    if (const int fd = fd_.exchange(-1); fd >= 0) ::close(fd);
  }

 private:
  std::atomic<int> fd_;
};

}  // namespace tavix::test
