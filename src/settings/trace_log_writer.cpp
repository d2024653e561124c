#include "settings/trace_log_writer.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace tavix::settings {
namespace {

// Another copy holds the log for one read and write of a small file, so a short pause finds it free.
constexpr std::uint32_t kRetryMs = 5;

std::string droppedLine(std::size_t dropped) { return "Dropped trace lines: " + std::to_string(dropped) + "\r\n"; }

struct CloseFlushedHook {
  std::mutex lock;
  TraceLogCloseFlushedHook hook;
};

// Never destroyed: the program's last close runs while its other statics go.
CloseFlushedHook& closeFlushedHook() {
  static auto* const state = new CloseFlushedHook;
  return *state;
}

void afterCloseFlushed() {
  TraceLogCloseFlushedHook hook;
  {
    std::lock_guard guard(closeFlushedHook().lock);
    hook = closeFlushedHook().hook;
  }
  if (hook) hook();
}

}  // namespace

TraceLogWriter::~TraceLogWriter() { close(kTraceLogCloseWaitMs); }

void TraceLogWriter::open(std::string path, DWORD limit) {
  std::lock_guard closing(closeLock_);
  std::lock_guard guard(lock_);
  path_ = std::move(path);
  limit_ = limit;
}

void TraceLogWriter::write(std::string_view text) {
  std::lock_guard guard(lock_);
  if (path_.empty()) return;
  std::string entry(text);
  entry += "\r\n";
  // Lines already waiting go first.
  if (waiting_.empty()) {
    const WaitingLine now[] = {{std::move(entry), std::exchange(dropped_, 0), {}}};
    if (writeLines(now) != TraceFileWrite::kBusy) return;
    dropped_ = now[0].droppedBefore;
    entry = now[0].entry;
  }
  wait(std::move(entry));
}

bool TraceLogWriter::flush(std::uint32_t ms) {
  std::unique_lock held(lock_);
  const platform::ClockDeadline deadline = platform::clockDeadlineAfter(ms);
  // Looked at again every few ms: a change of the program's clock scale moves the deadline.
  while (!waiting_.empty() && !platform::deadlineReached(deadline))
    allWritten_.wait_for(held, std::min(platform::realTimeUntil(deadline), platform::realDuration(kRetryMs)));
  if (waiting_.empty()) return true;
  dropWaiting();
  return false;
}

void TraceLogWriter::close(std::uint32_t ms) {
  std::lock_guard closing(closeLock_);
  flush(ms);
  afterCloseFlushed();
  std::thread ending;
  {
    std::lock_guard guard(lock_);
    // A line written since the flush ended finds no thread to wait for.
    dropWaiting();
    // The count goes with the close's last try, which waits for no other copy: nothing is dropped
    // without a word unless the log cannot be taken even then.
    if (dropped_ > 0 && !path_.empty()) {
      const std::string count[] = {droppedLine(dropped_)};
      writeTraceEntries(path_, count, limit_);
    }
    path_.clear();
    dropped_ = 0;
    ending_ = true;
    ending = std::move(thread_);
  }
  work_.notify_all();
  if (ending.joinable()) ending.join();
  std::lock_guard guard(lock_);
  ending_ = false;
}

void TraceLogWriter::run() {
  std::unique_lock held(lock_);
  while (!ending_) {
    dropOverdue();
    if (waiting_.empty()) {
      allWritten_.notify_all();
      work_.wait(held);
      continue;
    }
    const std::vector<WaitingLine> lines(waiting_.begin(), waiting_.end());
    if (writeLines(lines) == TraceFileWrite::kBusy) {
      work_.wait_for(held, platform::realDuration(kRetryMs));
    } else {
      waiting_.clear();
    }
  }
}

TraceFileWrite TraceLogWriter::writeLines(std::span<const WaitingLine> lines) {
  std::vector<std::string> entries;
  for (const WaitingLine& line : lines) {
    if (line.droppedBefore > 0) entries.push_back(droppedLine(line.droppedBefore));
    entries.push_back(line.entry);
  }
  const TraceFileWrite written = writeTraceEntries(path_, entries, limit_);
  if (written == TraceFileWrite::kFailed)
    for (const WaitingLine& line : lines) dropped_ += line.droppedBefore + 1;
  return written;
}

void TraceLogWriter::wait(std::string entry) {
  if (waiting_.size() >= kMostWaitingTraceLines) {
    ++dropped_;
    return;
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to write it later: the line is lost as one that cannot be written is.
      ++dropped_;
      return;
    }
  }
  waiting_.push_back({std::move(entry), dropped_, platform::clockDeadlineAfter(kTraceLineWaitMs)});
  dropped_ = 0;
  if (waiting_.size() == 1) work_.notify_one();
}

void TraceLogWriter::dropOverdue() {
  while (!waiting_.empty() && platform::deadlineReached(waiting_.front().dropAt)) {
    const std::size_t dropped = waiting_.front().droppedBefore + 1;
    waiting_.pop_front();
    (waiting_.empty() ? dropped_ : waiting_.front().droppedBefore) += dropped;
  }
}

void TraceLogWriter::dropWaiting() {
  for (const WaitingLine& line : waiting_) dropped_ += line.droppedBefore + 1;
  waiting_.clear();
}

void setTraceLogCloseFlushedHook(TraceLogCloseFlushedHook hook) {
  std::lock_guard guard(closeFlushedHook().lock);
  closeFlushedHook().hook = std::move(hook);
}

}  // namespace tavix::settings
