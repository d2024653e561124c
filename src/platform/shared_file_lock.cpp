#include "platform/shared_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/clock.h"
#include "platform/closing_notice.h"
#include "platform/error_text.h"
#include "platform/file_io.h"
#include "platform/lease_pause.h"
#include "platform/other_copy_wait.h"
#include "platform/regular_file.h"

namespace tavix::platform {
namespace {

// Another copy holds the lock for one read and rewrite of a small file, so a short pause finds it free.
constexpr std::uint32_t kRetryMs = 5;

// One pause of the wait for another copy; false when the wait is over, as it is once the close began
// or a window closed during it.
bool pauseForOtherCopy(const OtherCopyWait& wait, ClockDeadline end) {
  if (programClosingNoticed() || wait.cut() || deadlineReached(end)) return false;
  return pauseForLease(kRetryMs);
}

// Opens the lock file for writing where the user may, as flock on a network file system needs it
// so; read-only where the user may only read it, which flock allows on a local one. Never through
// a link planted under the lock's name, and never held by a pipe's open.
int openLockFile(const std::filesystem::path& name) {
  constexpr int kHow = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Made with what the user's umask leaves of 0666: under the usual 022 every other user who may
  // change the data file may read it, and so take it; under 077 only its maker may.
  const int fd = ::open(name.c_str(), O_RDWR | kHow, 0666);
  if (fd >= 0 || (errno != EACCES && errno != EROFS)) return fd;
  return ::open(name.c_str(), O_RDONLY | kHow, 0666);
}

// The reason an open of the lock file failed: what is there is no regular file (a link the open
// would not follow, a socket it cannot open), or the open's own.
int lockOpenError(const std::filesystem::path& name, int error) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return notRegularFileError(info.st_mode);
  return error;
}

}  // namespace

SharedFileLock SharedFileLock::onDescriptor(int fd, LockWait wait) {
  SharedFileLock lock;
  lock.take(fd, wait);
  return lock;
}

SharedFileLock SharedFileLock::beside(const std::filesystem::path& path, LockWait wait) {
  using Kind = LockRefusal::Kind;
  SharedFileLock lock;
  const std::optional<std::filesystem::path> file = fileBehindLinks(path);
  if (!file) {
    lock.refuse(Kind::kDataFile, path, ELOOP);
    return lock;
  }
  // A folder or a device the links lead to gets nothing made beside it.
  if (const int notRegular = notRegularReason(*file)) {
    lock.refuse(Kind::kDataFile, *file, notRegular);
    return lock;
  }
  std::filesystem::path name = file->string() + ".lock";
  const int fd = openLockFile(name);
  if (fd < 0) {
    const int error = lockOpenError(name, errno);
    // No folder to hold the data file is the data file's own failure.
    if (error == ENOENT || error == ENOTDIR) {
      lock.refuse(Kind::kDataFile, *file, error);
    } else {
      lock.refuse(Kind::kLockFile, std::move(name), error);
    }
    return lock;
  }
  lock.ownFd_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    lock.refuse(Kind::kLockFile, std::move(name), error);
    return lock;
  }
  if (!S_ISREG(info.st_mode)) {
    lock.refuse(Kind::kLockFile, std::move(name), notRegularFileError(info.st_mode));
    return lock;
  }
  lock.refusal_.file = std::move(name);
  lock.take(fd, wait);
  return lock;
}

void SharedFileLock::refuse(LockRefusal::Kind kind, std::filesystem::path file, int error) {
  refusal_ = {kind, std::move(file), error};
}

void SharedFileLock::take(int fd, const LockWait& wait) {
  lockedFd_ = fd;
  const ClockDeadline end = clockDeadlineAfter(wait.ms);
  const OtherCopyWait waiting;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      refusal_ = {};
      return;
    }
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || !pauseForOtherCopy(waiting, end)) {
      refusal_.kind = error == EWOULDBLOCK ? LockRefusal::Kind::kHeldElsewhere : LockRefusal::Kind::kLockFile;
      refusal_.error = error;
      refusal_.cut = error == EWOULDBLOCK && (waiting.cut() || programClosingNoticed());
      return;
    }
  }
}

SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept
    : ownFd_(other.ownFd_), lockedFd_(other.lockedFd_), held_(other.held_), refusal_(std::move(other.refusal_)) {
  other.ownFd_ = -1;
  other.lockedFd_ = -1;
  other.held_ = false;
}

SharedFileLock::~SharedFileLock() {
  if (held_) ::flock(lockedFd_, LOCK_UN);
  if (ownFd_ >= 0) ::close(ownFd_);
}

}  // namespace tavix::platform
