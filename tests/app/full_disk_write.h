#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "app/backup_file_append.h"

namespace tavix::test {

// While it lives, the backup's writes take `room` bytes more, the last write short as on a disk
// that fills up, and then fail with `error` (ENOSPC: the disk is full). One download at a time.
class FullDiskAfter {
 public:
  explicit FullDiskAfter(std::size_t room, int error = ENOSPC) {
    room_ = room;
    error_ = error;
    previous_ = app::ReplaceBackupWriteCall(&Write);
  }
  ~FullDiskAfter() { app::ReplaceBackupWriteCall(previous_); }
  FullDiskAfter(const FullDiskAfter&) = delete;
  FullDiskAfter& operator=(const FullDiskAfter&) = delete;

 private:
  static ssize_t Write(int fd, const void* bytes, std::size_t size) {
    const std::size_t room = room_.load();
    if (room == 0) {
      errno = error_.load();
      return -1;
    }
    const ssize_t wrote = ::write(fd, bytes, std::min(size, room));
    if (wrote > 0) room_ -= static_cast<std::size_t>(wrote);
    return wrote;
  }

  static inline std::atomic<std::size_t> room_{0};
  static inline std::atomic<int> error_{0};
  app::BackupWriteCall previous_;
};

}  // namespace tavix::test
