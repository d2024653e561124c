#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>

#include "platform/regular_file.h"

namespace tavix::test {

// Changes the file at `path` to `newSize` bytes (cut, or grown with zero bytes) once a whole read
// of it has read `after` bytes, as a copy tool rewriting the file while the program reads it does;
// reads of other files are left alone. Lives as long as the test needs it.
class ChangedWhileRead {
 public:
  ChangedWhileRead(const std::filesystem::path& path, std::uint64_t after, std::uint64_t newSize) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return;
    platform::setReadStepHook([this, path, after, newSize, device = info.st_dev, inode = info.st_ino](
                                  int fd, std::uint64_t readSoFar) {
      struct stat open {};
      if (changed_ || readSoFar < after || ::fstat(fd, &open) != 0 || open.st_dev != device || open.st_ino != inode)
        return;
      changed_ = ::truncate(path.c_str(), static_cast<off_t>(newSize)) == 0;
    });
  }
  ~ChangedWhileRead() { platform::setReadStepHook({}); }
  ChangedWhileRead(const ChangedWhileRead&) = delete;
  ChangedWhileRead& operator=(const ChangedWhileRead&) = delete;

  // The file was changed under a read.
  bool changed() const { return changed_; }

 private:
  bool changed_ = false;
};

}  // namespace tavix::test
