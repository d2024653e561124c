#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <thread>

#include "platform/types.h"
#include "stream/record_file.h"

namespace tavix::test {

// While it lives, the last write of every record and schedule file, the frame count behind its
// index, comes 100 ms late, as on a slow disk (a network home, a USB stick): a test that reads a
// file before the recorder's thread has finished it finds it without its count. The pause is the
// disk's; no test decides on it. One at a time.
class SlowLastRecordWrite {
 public:
  SlowLastRecordWrite() { previous_ = stream::ReplaceRecordWriteCall(&Write); }
  ~SlowLastRecordWrite() { stream::ReplaceRecordWriteCall(previous_); }
  SlowLastRecordWrite(const SlowLastRecordWrite&) = delete;
  SlowLastRecordWrite& operator=(const SlowLastRecordWrite&) = delete;

 private:
  static ssize_t Write(int fd, const void* bytes, std::size_t size, off_t offset) {
    // Nothing else a recorder writes is as short as the count.
    if (size == sizeof(DWORD)) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return ::pwrite(fd, bytes, size, offset);
  }

  stream::RecordWriteCall previous_;
};

}  // namespace tavix::test
