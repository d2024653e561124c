#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>

#include "app/backup_file_append.h"
#include "stream/record_file.h"

namespace tavix::test {

// A disk that fills up: writes take `room` bytes more, the last write short as on a disk that fills
// up, and then fail with `error` (ENOSPC: the disk is full), or with `error` 0 take nothing and
// tell nothing (errno 0), as some file systems answer a write they have no room for. One fake at a
// time.
class DiskRoom {
 protected:
  DiskRoom(std::size_t room, int error) {
    room_ = room;
    error_ = error;
  }

  // Writes at most the room left with `write(size)`, which writes that many bytes for real.
  template <typename Write>
  static ssize_t take(std::size_t size, Write write) {
    const std::size_t room = room_.load();
    if (room == 0) {
      errno = error_.load();
      return errno != 0 ? -1 : 0;
    }
    const ssize_t wrote = write(std::min(size, room));
    if (wrote > 0) room_ -= static_cast<std::size_t>(wrote);
    return wrote;
  }

 private:
  static inline std::atomic<std::size_t> room_{0};
  static inline std::atomic<int> error_{0};
};

// While it lives, the backup's writes go to such a disk.
class FullDiskAfter : DiskRoom {
 public:
  explicit FullDiskAfter(std::size_t room, int error = ENOSPC) : DiskRoom(room, error) {
    previous_ = app::ReplaceBackupWriteCall(&Write);
  }
  ~FullDiskAfter() { app::ReplaceBackupWriteCall(previous_); }
  FullDiskAfter(const FullDiskAfter&) = delete;
  FullDiskAfter& operator=(const FullDiskAfter&) = delete;

 private:
  static ssize_t Write(int fd, const void* bytes, std::size_t size) {
    return take(size, [&](std::size_t n) { return ::write(fd, bytes, n); });
  }

  app::BackupWriteCall previous_;
};

// While it lives, the record files' writes go to such a disk.
class FullRecordDiskAfter : DiskRoom {
 public:
  explicit FullRecordDiskAfter(std::size_t room, int error = ENOSPC) : DiskRoom(room, error) {
    previous_ = stream::ReplaceRecordWriteCall(&Write);
  }
  ~FullRecordDiskAfter() { stream::ReplaceRecordWriteCall(previous_); }
  FullRecordDiskAfter(const FullRecordDiskAfter&) = delete;
  FullRecordDiskAfter& operator=(const FullRecordDiskAfter&) = delete;

 private:
  static ssize_t Write(int fd, const void* bytes, std::size_t size, off_t offset) {
    return take(size, [&](std::size_t n) { return ::pwrite(fd, bytes, n, offset); });
  }

  stream::RecordWriteCall previous_;
};

}  // namespace tavix::test
