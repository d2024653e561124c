// Tells when a read of a file ends (a descriptor that only read it closes), by inotify: the event a
// test waits for when another thread's read is the moment it looks for.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace tavix::test {

class ReadsOfAFile {
 public:
  explicit ReadsOfAFile(const std::filesystem::path& file) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(::inotify_add_watch(fd_, file.c_str(), IN_CLOSE_NOWRITE), 0);
  }
  ~ReadsOfAFile() { ::close(fd_); }
  ReadsOfAFile(const ReadsOfAFile&) = delete;
  ReadsOfAFile& operator=(const ReadsOfAFile&) = delete;

  // Whether a read ended within `bound` since the last one told; reads that end before the test
  // takes their word may be told as one.
  bool oneEnded(std::chrono::milliseconds bound) const {
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(bound.count())) != 1) return false;
    alignas(inotify_event) char events[4096];
    return ::read(fd_, events, sizeof events) > 0;
  }

 private:
  int fd_;
};

}  // namespace tavix::test
