#pragma once

#include <cstdint>
#include <filesystem>

namespace tavix::platform {

// How long taking a lock waits for another copy to let go.
inline constexpr std::uint32_t kSharedFileLockWaitMs = 10000;

struct LockWait {
  // On the program's clock, however long each pause of the wait takes.
  // Once the program's close has begun, or a window closed during it, a wait ends at once: a lock
  // that is not free then is not taken.
  std::uint32_t ms = kSharedFileLockWaitMs;
};

// Why a lock was not taken, and the file the reason is about.
struct LockRefusal {
  enum class Kind {
    kNone,
    kHeldElsewhere,  // another copy held it throughout the wait (or a close cut the wait short)
    kLockFile,       // the lock file could not be opened or locked, or is not a regular file
    kDataFile,       // the file to be changed is not a regular file, its links loop, or its folder is missing
  };
  Kind kind = Kind::kNone;
  // The lock file, or the data file for kDataFile; empty for a descriptor's lock.
  std::filesystem::path file;
  int error = 0;
  // A close ended the wait for another copy before its time: the program's, or a window's during it.
  // The user who closed asked for nothing more to be shown.
  bool cut = false;
};

// An exclusive advisory lock (flock) that every copy of the program takes around a read, change and
// rewrite of a data file those copies share, so no copy writes over another's change. The kernel
// lets it go when its holder closes it, exits or dies. Taking it waits for another copy to let go,
// as LockWait says, pausing as a lease does (on the GUI thread the windows keep painting); a wait
// that ends without the lock leaves it not held, with the reason. No lock of the program is held
// by this wait: a caller takes its own only once it has this one.
class SharedFileLock {
 public:
  // Locks the open descriptor itself: for a file rewritten in place, whose descriptor every copy
  // opens on the same file. The descriptor stays the caller's and must outlive the lock.
  static SharedFileLock onDescriptor(int fd, LockWait wait = {});
  // Locks "<name>.lock" beside the file the links of `path` lead to, made when missing: for a file
  // replaced by a rename, where a lock on the file itself would stay with the copy it replaced.
  // Nothing is made beside what is not a regular file (a folder, a device): that is refused first.
  static SharedFileLock beside(const std::filesystem::path& path, LockWait wait = {});

  SharedFileLock(SharedFileLock&& other) noexcept;
  SharedFileLock& operator=(SharedFileLock&&) = delete;
  SharedFileLock(const SharedFileLock&) = delete;
  SharedFileLock& operator=(const SharedFileLock&) = delete;
  ~SharedFileLock();

  bool held() const { return held_; }
  // errno of what kept the lock from being taken (EWOULDBLOCK when another copy held it throughout;
  // kNotRegularFileError for a lock file or data file that is no regular one, EISDIR for a folder).
  int error() const { return refusal_.error; }
  const LockRefusal& refusal() const { return refusal_; }

 private:
  SharedFileLock() = default;
  void refuse(LockRefusal::Kind kind, std::filesystem::path file, int error);
  void take(int fd, const LockWait& wait);

  int ownFd_ = -1;  // the lock file's descriptor, when this lock opened one
  int lockedFd_ = -1;
  bool held_ = false;
  LockRefusal refusal_;
};

}  // namespace tavix::platform
