#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

namespace tavix::test {

// Another copy of the program holding trace.log's lock (a descriptor of its own on the file, made
// when missing) until released or gone.
class HeldTraceLog {
 public:
  explicit HeldTraceLog(const std::filesystem::path& log)
      : fd_(::open(log.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
  }
  ~HeldTraceLog() { release(); }
  HeldTraceLog(const HeldTraceLog&) = delete;
  HeldTraceLog& operator=(const HeldTraceLog&) = delete;

  bool held() const { return held_; }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
  }

 private:
  int fd_;
  bool held_ = false;
};

}  // namespace tavix::test
