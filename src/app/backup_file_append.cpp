#include "app/backup_file_append.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace tavix::app {
namespace {

std::atomic<BackupWriteCall> g_backupWrite{&::write};

}  // namespace

BackupWriteCall ReplaceBackupWriteCall(BackupWriteCall call) { return g_backupWrite.exchange(call); }

int AppendToBackupFile(const std::string& path, std::span<const BYTE> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  const BackupWriteCall write = g_backupWrite.load();
  int error = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write that takes nothing without a reason has found no room either.
      error = wrote < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // A file system that reports a full disk only at the close has still lost the bytes.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  return error;
}

}  // namespace tavix::app
