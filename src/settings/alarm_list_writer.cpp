#include "settings/alarm_list_writer.h"

#include <cerrno>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/sync.h"
#include "platform/thread.h"
#include "platform/worker_start.h"

namespace tavix::settings {
namespace {

namespace tp = tavix::platform;

// A list keeps no more records than this, so no more wait for it: an older one would be pushed out
// of the list by the newer ones anyway.
constexpr std::size_t kMostPending = ALARMDB_MAX_RECORDS;
// Between two waits for a lock another copy keeps, so a wait that ends early never turns into a spin.
constexpr std::uint32_t kHeldRetryMs = 100;
// The end's last try touches the list once without waiting for any copy.
constexpr std::uint32_t kEndWaitMs = 1000;

void Tell(const AlarmDBAddTold& told, const AlarmDBSave& outcome) {
  if (told) told(outcome);
}

}  // namespace

AlarmListWriter::AlarmListWriter(Append append) : append_(std::move(append)) {}

AlarmListWriter::~AlarmListWriter() { end(); }

bool AlarmListWriter::hand(const std::filesystem::path& file, const AlarmDBRecord& record, AlarmDBAddTold told) {
  std::vector<Pending> pushedOut;
  bool handed = false;
  {
    std::lock_guard guard(lock_);
    if (!wake_) wake_ = tp::createEvent(false, false);
    if (!thread_) thread_ = tp::StartWorkerThread("alarm list writer", [this] { return run(); });
    if (thread_) {
      pushedOut = pushOutOldest(1);
      pending_.push_back({file, record, std::move(told)});
      tp::setEvent(wake_);
      handed = true;
    }
  }
  // Told outside the lock: the word may go to trace.log.
  tellPushedOut(pushedOut);
  if (handed) return true;
  AlarmDBSave outcome;
  outcome.file = file;
  outcome.written.error = EAGAIN;
  Tell(told, outcome);
  return false;
}

void AlarmListWriter::end() {
  HANDLE thread;
  {
    std::lock_guard guard(lock_);
    thread = std::exchange(thread_, nullptr);
  }
  if (thread) tp::endThread(thread, kEndWaitMs);
  // Records handed while the writer was ending, which it never took.
  std::deque<Pending> left;
  {
    std::lock_guard guard(lock_);
    if (!thread_) left.swap(pending_);
  }
  for (const Pending& p : left) {
    AlarmDBSave outcome;
    outcome.file = p.file;
    outcome.closedFirst = true;
    Tell(p.told, outcome);
  }
}

std::vector<AlarmListWriter::Pending> AlarmListWriter::pushOutOldest(std::size_t room) {
  std::vector<Pending> pushedOut;
  while (!pending_.empty() && pending_.size() + room > kMostPending) {
    pushedOut.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
  return pushedOut;
}

void AlarmListWriter::tellPushedOut(const std::vector<Pending>& pushedOut) {
  for (const Pending& p : pushedOut) {
    AlarmDBSave outcome;
    outcome.file = p.file;
    outcome.pushedOut = true;
    Tell(p.told, outcome);
  }
}

DWORD AlarmListWriter::run() {
  for (;;) {
    const bool ending = tp::stopRequested();
    while (addOldest()) {
    }
    if (ending) return 0;
    tp::waitOne(wake_, tp::kInfinite);
  }
}

bool AlarmListWriter::addOldest() {
  std::vector<Pending> batch;
  {
    std::lock_guard guard(lock_);
    if (pending_.empty()) return false;
    const std::filesystem::path file = pending_.front().file;
    while (!pending_.empty() && pending_.front().file == file) {
      batch.push_back(std::move(pending_.front()));
      pending_.pop_front();
    }
  }
  std::vector<AlarmDBRecord> records;
  for (const Pending& p : batch) records.push_back(p.record);
  AlarmDBSave outcome;
  append_(batch.front().file, records, outcome);
  if (outcome.heldElsewhere && !tp::stopRequested()) {
    // Another copy still holds the list: the records wait again, before any handed since.
    std::vector<Pending> pushedOut;
    {
      std::lock_guard guard(lock_);
      pending_.insert(pending_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
      pushedOut = pushOutOldest(0);
    }
    tellPushedOut(pushedOut);
    tp::sleepMs(kHeldRetryMs);
    return true;
  }
  outcome.closedFirst = outcome.heldElsewhere;
  for (const Pending& p : batch) Tell(p.told, outcome);
  return true;
}

}  // namespace tavix::settings
