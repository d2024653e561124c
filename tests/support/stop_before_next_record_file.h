#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "stream/record_file.h"

namespace tavix::test {

// While it lives, the recorder's first try to make a record file waits for `stop`, run on a thread
// of its own as the window's stop is. Set up once a recording is under way, that try comes when a
// long recording has finished its full file and not yet made the next (a name taken in the same
// second is tried again, without a stop). One at a time.
class StopBeforeNextRecordFile {
 public:
  explicit StopBeforeNextRecordFile(std::function<int()> stop) {
    stop_ = std::move(stop);
    ran_ = false;
    answer_ = -1;
    previous_ = stream::ReplaceRecordCreateCall(&Create);
  }
  ~StopBeforeNextRecordFile() {
    stream::ReplaceRecordCreateCall(previous_);
    stop_ = nullptr;
  }
  StopBeforeNextRecordFile(const StopBeforeNextRecordFile&) = delete;
  StopBeforeNextRecordFile& operator=(const StopBeforeNextRecordFile&) = delete;

  // What the stop returned; -1 until it has run.
  int answer() const { return answer_; }

 private:
  static int Create(const char* path, int flags, mode_t mode) {
    if (!ran_.exchange(true)) std::thread([] { answer_ = stop_(); }).join();
    return ::open(path, flags, mode);
  }

  static inline std::function<int()> stop_;
  static inline std::atomic<bool> ran_{false};
  static inline std::atomic<int> answer_{-1};
  stream::RecordCreateCall previous_;
};

}  // namespace tavix::test
