#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"
#include "platform/types.h"
#include "settings/trace_log_file.h"

namespace tavix::settings {

// How long a trace line waits for another copy of the program to let go of the log.
inline constexpr std::uint32_t kTraceLineWaitMs = 10000;
// How long the close gives the lines still waiting: the whole close stays within its 3 s.
inline constexpr std::uint32_t kTraceLogCloseWaitMs = 500;
// The lines that may wait at once; one more is dropped.
inline constexpr std::size_t kMostWaitingTraceLines = 1000;

// Writes the trace lines of every thread of the program. A line goes to the log at once while no
// other copy holds it; otherwise it waits, after those already waiting, for the writer's own thread,
// which tries the log's lock again every few ms. No caller ever waits for another copy, and no lock
// of this writer is held across such a wait. A line not written within kTraceLineWaitMs is dropped,
// as is one that cannot be written at all or finds kMostWaitingTraceLines waiting; the next line
// written comes after one that says how many were, and the close writes that count when no line
// follows.
class TraceLogWriter {
 public:
  TraceLogWriter() = default;
  // Closes as close(kTraceLogCloseWaitMs) does.
  ~TraceLogWriter();
  TraceLogWriter(const TraceLogWriter&) = delete;
  TraceLogWriter& operator=(const TraceLogWriter&) = delete;

  void open(std::string path, DWORD limit);
  // Adds the text and CR LF.
  void write(std::string_view text);
  // Waits until every waiting line is written, at most `ms` on the program's clock, and drops the
  // lines still waiting then: false when some were.
  bool flush(std::uint32_t ms);
  // flush(ms), then a last try that waits for no other copy writes how many lines were dropped
  // since the last one written; then forgets the log and ends the thread. Later lines are dropped.
  void close(std::uint32_t ms);

 private:
  struct WaitingLine {
    std::string entry;
    std::size_t droppedBefore;  // lines dropped between the one before and this one
    platform::ClockDeadline dropAt;
  };

  void run();
  // These are called with lock_ held.
  TraceFileWrite writeLines(std::span<const WaitingLine> lines);
  void wait(std::string entry);
  void dropOverdue();
  void dropWaiting();

  std::mutex closeLock_;  // keeps an open from running inside a close
  std::mutex lock_;       // held only for non-blocking tries of the log, never across a wait
  std::condition_variable work_;
  std::condition_variable allWritten_;
  std::string path_;
  DWORD limit_ = 0;
  std::deque<WaitingLine> waiting_;
  std::size_t dropped_ = 0;  // lines dropped after the last one written or waiting
  bool ending_ = false;
  std::thread thread_;
};

// Called by a close on its own thread after its flush, before it takes the writer's lock for its
// last try. Tests install one to write a line just then; an empty one, the program's, does nothing.
using TraceLogCloseFlushedHook = std::function<void()>;
void setTraceLogCloseFlushedHook(TraceLogCloseFlushedHook hook);

}  // namespace tavix::settings
