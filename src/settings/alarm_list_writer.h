#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/types.h"
#include "settings/alarm_db_record.h"

namespace tavix::settings {

// How adding a finished recording to the alarm list went, told on the list writer's thread.
using AlarmDBAddTold = std::function<void(const AlarmDBSave&)>;

// The one thread that adds finished alarm recordings to the alarm list, so the recorder hands a
// record over and goes on while another copy of the program holds the list's lock: the writer waits
// for the lock and adds the records to what the file holds then. While the program runs on, a lock
// another copy keeps past its wait is waited for again, so no record is lost unless more wait than
// a list holds: the oldest is then told it was not added. At the end the wait ends at once and every
// record not added is told so.
class AlarmListWriter {
 public:
  // Adds records to the list `file`, under the lock of every copy, telling how it went.
  using Append = std::function<void(const std::filesystem::path& file, std::span<const AlarmDBRecord> records,
                                    AlarmDBSave& outcome)>;

  explicit AlarmListWriter(Append append);
  ~AlarmListWriter();
  AlarmListWriter(const AlarmListWriter&) = delete;
  AlarmListWriter& operator=(const AlarmListWriter&) = delete;

  // Queues `record` for the list `file` and returns at once; `told` learns how its add went. The
  // writer's thread starts with the first record. False, told at once, when it could not start.
  bool hand(const std::filesystem::path& file, const AlarmDBRecord& record, AlarmDBAddTold told);
  // Ends the writer: its wait for another copy ends at once and it makes one last try without
  // waiting for any copy, which the caller waits for; every record still not added is told so.
  void end();

 private:
  struct Pending {
    std::filesystem::path file;
    AlarmDBRecord record;
    AlarmDBAddTold told;
  };
  DWORD run();
  // Adds the oldest queued records that share one list; false when none were queued.
  bool addOldest();
  // Takes the oldest queued records out until `room` more fit under the cap; called with lock_ held.
  std::vector<Pending> pushOutOldest(std::size_t room);
  // Tells each record pushed out that it was not added; called without lock_.
  static void tellPushedOut(const std::vector<Pending>& pushedOut);

  Append append_;
  std::mutex lock_;
  std::deque<Pending> pending_;
  HANDLE thread_;
  HANDLE wake_;
};

}  // namespace tavix::settings
