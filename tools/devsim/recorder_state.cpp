/*
 * Holds the recorder's settings and per-session state behind one mutex. The getters return copies,
 * so callers read them without holding the lock. openBackup registers a flag for a session, which
 * may have several at once. cancelBackup raises every flag of that session, streams poll theirs
 * through cancelled, and closeBackup removes the entry by the same pointer.
 */
#include "recorder_state.h"

#include <algorithm>

namespace tavix::devsim {

RecorderState::RecorderState(int supportMode, int supportIpsShare) {
  // Seeded with every key of kDateKeys, as record_ is with every key of kRecordKeys, so
  // keyValueReply finds each one.
  date_ = {{"YEAR", 2026},        {"MONTH", 11},      {"DAY", 23},           {"HOUR", 14},
           {"MINUTE", 35},        {"SECOND", 50},     {"FORMAT", 0},         {"DAYLIGHTSAVING", 1},
           {"STARTWEEKINDEX", 1}, {"STARTDAYOFWEEK", 0}, {"STARTMONTH", 2},  {"STARTHOUR", 2},
           {"STARTMINUTE", 0},    {"ENDWEEKINDEX", 4}, {"ENDDAYOFWEEK", 0},  {"ENDMONTH", 9},
           {"ENDHOUR", 3},        {"ENDMINUTE", 0},   {"ADJUSTHOUR", 1},     {"ADJUSTMINUTE", 0}};
  record_ = {{"MANUAL", 1},        {"EVENT", 1},         {"TIMER", 0},          {"VIDEOTYPE", 0},
             {"RECMODE", 0},       {"MANUALRATETYPE", 1}, {"MOTIONRATETYPE", 0}, {"TIMERRATETYPE", 2},
             {"OVERWRITE", 1},     {"QUALITY", 8},       {"RECORDFIX", 1},      {"SUPPORTMODE", supportMode},
             {"SUPPORTIPSSHARE", supportIpsShare}};
}

std::map<std::string, long> RecorderState::date() const {
  std::lock_guard lock(mutex_);
  return date_;
}

void RecorderState::setDate(const std::map<std::string, long>& values) {
  std::lock_guard lock(mutex_);
  // Merges rather than replaces: keys not given keep their values, and new keys are added.
  for (const auto& [key, value] : values) date_[key] = value;
}

std::map<std::string, long> RecorderState::record() const {
  std::lock_guard lock(mutex_);
  return record_;
}

void RecorderState::setRecord(const std::map<std::string, long>& values) {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : values) record_[key] = value;
}

int RecorderState::takeCursor(const std::string& session, bool restart, int count) {
  std::lock_guard lock(mutex_);
  // operator[] creates a zero cursor for a new session, so a first PREV starts at 0.
  int& cursor = cursors_[session];
  if (restart) cursor = 0;
  int first = cursor;
  cursor += count;
  return first;
}

std::shared_ptr<bool> RecorderState::openBackup(const std::string& session) {
  std::lock_guard lock(mutex_);
  auto flag = std::make_shared<bool>(false);
  backups_.emplace(session, flag);
  return flag;
}

void RecorderState::closeBackup(const std::string& session, const std::shared_ptr<bool>& flag) {
  std::lock_guard lock(mutex_);
  auto [first, last] = backups_.equal_range(session);
  for (auto it = first; it != last; ++it) {
    // Matched by pointer identity; only the first match is removed.
    if (it->second == flag) {
      backups_.erase(it);
      return;
    }
  }
}

void RecorderState::cancelBackup(const std::string& session) {
  std::lock_guard lock(mutex_);
  auto [first, last] = backups_.equal_range(session);
  for (auto it = first; it != last; ++it) *it->second = true;
}

bool RecorderState::cancelled(const std::shared_ptr<bool>& flag) const {
  std::lock_guard lock(mutex_);
  // Read under the mutex because cancelBackup writes the flag under the same lock.
  return *flag;
}

}  // namespace tavix::devsim
