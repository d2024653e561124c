#pragma once

#include <filesystem>

namespace tavix::platform {

// An exclusive advisory lock (flock) that every copy of the program takes around a read, change and
// rewrite of a data file those copies share, so no copy writes over another's change. The kernel
// lets it go when its holder closes it, exits or dies. Taking it waits for another copy to let go,
// up to kSharedFileLockWaitMs, pausing as a lease does (on the GUI thread the windows keep painting);
// a wait that ends without the lock leaves it not held, with the reason.
class SharedFileLock {
 public:
  // Locks the open descriptor itself: for a file rewritten in place, whose descriptor every copy
  // opens on the same file. The descriptor stays the caller's and must outlive the lock.
  static SharedFileLock onDescriptor(int fd);
  // Locks "<name>.lock" beside the file the links of `path` lead to, made when missing: for a file
  // replaced by a rename, where a lock on the file itself would stay with the copy it replaced.
  static SharedFileLock beside(const std::filesystem::path& path);

  SharedFileLock(SharedFileLock&& other) noexcept;
  SharedFileLock& operator=(SharedFileLock&&) = delete;
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;
  ~SharedFileLock();

  bool held() const { return held_; }
  // errno of what kept the lock from being taken (EWOULDBLOCK when another copy held it throughout).
  int error() const { return error_; }

 private:
  SharedFileLock() = default;
  void take(int fd);

  int ownFd_ = -1;  // the lock file's descriptor, when this lock opened one
  int lockedFd_ = -1;
  bool held_ = false;
  int error_ = 0;
};

// How long taking a lock waits for another copy to let go.
inline constexpr unsigned kSharedFileLockWaitMs = 10000;

}  // namespace tavix::platform
