#include "platform/shared_file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/file_io.h"
#include "platform/lease_pause.h"

namespace tavix::platform {
namespace {

// Another copy holds the lock for one read and rewrite of a small file, so a short pause finds it free.
constexpr unsigned kRetryMs = 5;

}  // namespace

SharedFileLock SharedFileLock::onDescriptor(int fd) {
  SharedFileLock lock;
  lock.take(fd);
  return lock;
}

SharedFileLock SharedFileLock::beside(const std::filesystem::path& path) {
  SharedFileLock lock;
  const std::optional<std::filesystem::path> file = fileBehindLinks(path);
  if (!file) {
    lock.error_ = ELOOP;
    return lock;
  }
  const std::filesystem::path name = file->string() + ".lock";
  // Never through a link planted under the lock's name, and never held by a pipe's open; every user
  // who may change the data file may take the lock.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    lock.error_ = errno;
    return lock;
  }
  lock.ownFd_ = fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    lock.error_ = errno;
    return lock;
  }
  if (!S_ISREG(info.st_mode)) {
    lock.error_ = EINVAL;
    return lock;
  }
  lock.take(fd);
  return lock;
}

void SharedFileLock::take(int fd) {
  lockedFd_ = fd;
  for (unsigned waited = 0;; waited += kRetryMs) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    error_ = errno;
    if (error_ == EINTR) continue;
    if (error_ != EWOULDBLOCK || waited >= kSharedFileLockWaitMs || !pauseForLease(kRetryMs)) return;
  }
}

SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept
    : ownFd_(other.ownFd_), lockedFd_(other.lockedFd_), held_(other.held_), error_(other.error_) {
  other.ownFd_ = -1;
  other.lockedFd_ = -1;
  other.held_ = false;
}

SharedFileLock::~SharedFileLock() {
  if (held_) ::flock(lockedFd_, LOCK_UN);
  if (ownFd_ >= 0) ::close(ownFd_);
}

}  // namespace tavix::platform
