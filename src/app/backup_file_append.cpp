#include "app/backup_file_append.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/regular_file.h"

namespace tavix::app {
namespace {

std::atomic<BackupWriteCall> g_backupWrite{&::write};

}  // namespace

BackupWriteCall ReplaceBackupWriteCall(BackupWriteCall call) { return g_backupWrite.exchange(call); }

BackupFile::~BackupFile() { close(); }

int BackupFile::stillNamed() const {
  struct stat held {};
  struct stat named {};
  if (::fstat(fd_, &held) != 0) return errno;
  if (::lstat(path_.c_str(), &named) != 0) return errno;
  if (!S_ISREG(named.st_mode)) return tavix::platform::notRegularFileError(named.st_mode);
  // Another regular file under the name: this one is no longer there to be read.
  if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) return ENOENT;
  return 0;
}

int BackupFile::append(std::span<const BYTE> bytes) {
  if (fd_ < 0) return EBADF;
  if (const int gone = stillNamed()) return gone;
  const BackupWriteCall write = g_backupWrite.load();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd_, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A write that takes nothing without a reason has found no room either.
    if (wrote <= 0) return wrote < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

int BackupFile::close() {
  if (fd_ < 0) return 0;
  const int closed = ::close(fd_);
  fd_ = -1;
  return closed != 0 && errno != EINTR ? errno : 0;
}

}  // namespace tavix::app
