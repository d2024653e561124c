// A finished recording added to the alarm list through the list's writer, as the alarm recorder adds
// it, and the writer's word on it awaited.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <string_view>

#include "settings/system_config.h"

namespace tavix::test {

// The writer's word comes once the list is free: a quarter of the test's time-out, so a word that
// never comes fails by its own line.
inline constexpr std::chrono::milliseconds kAlarmListWordBound{TAVIX_TEST_TIMEOUT_MS / 4};

// What the writer tells of one handed record, awaited when asked.
class AlarmListWord {
 public:
  // The told callback to hand the record with.
  settings::AlarmDBAddTold told() {
    return [promise = promise_](const settings::AlarmDBSave& added) { promise->set_value(added); };
  }
  bool came() const { return word_.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }
  // The word, once it came within the bound.
  bool await(settings::AlarmDBSave& added) {
    if (word_.wait_for(kAlarmListWordBound) != std::future_status::ready) return false;
    added = word_.get();
    return true;
  }

 private:
  std::shared_ptr<std::promise<settings::AlarmDBSave>> promise_ = std::make_shared<std::promise<settings::AlarmDBSave>>();
  std::future<settings::AlarmDBSave> word_ = promise_->get_future();
};

// Completes the current record and has it added: 1 added, 0 not (`outcome` says why), -1 when the
// writer said nothing within the bound.
inline int AddAlarmRecord(SystemConfig& list, DWORD frames, std::string_view source,
                          settings::AlarmDBSave* outcome = nullptr) {
  AlarmListWord word;
  list.AlarmDB_AddRecord(frames, source, word.told());
  settings::AlarmDBSave added;
  if (!word.await(added)) return -1;
  if (outcome) *outcome = added;
  return added.written.done() ? 1 : 0;
}

}  // namespace tavix::test
