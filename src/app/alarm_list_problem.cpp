/*
 * Turns the outcome of an alarm-list save into the reason text and the trace.log line that report
 * it.
 */
#include "app/alarm_list_problem.h"

#include "platform/error_text.h"
#include "res/string_table.h"
#include "settings/trace_log.h"

namespace tavix::app {

// The checks run in a fixed order and the first one that matches gives the reason, so a read error
// hides any later write error.
std::string AlarmListReason(const tavix::settings::AlarmDBSave& outcome) {
  if (outcome.readError != 0) return tavix::platform::errorText(outcome.readError);
  if (outcome.notAList) return "not an alarm list";
  if (outcome.closedFirst) return "the program closed while another copy of Tavix held the list";
  if (outcome.pushedOut) return "more newer recordings waited for the list than it holds";
  if (outcome.written.error != 0) return tavix::platform::errorText(outcome.written.error);
  return {};
}

void TraceAlarmListAddFailure(std::string_view recording, const tavix::settings::AlarmDBSave& outcome) {
  // Only the kReplacedUnsynced outcome counts as added; every other outcome is written as a
  // failure.
  const bool added = outcome.written.outcome == tavix::platform::FileReplacement::Outcome::kReplacedUnsynced;
  std::string line =
      std::string(added ? "Alarm list entry added, but its folder not synced: " : "Add alarm list entry failed: ") +
      std::string(recording) + ": " + outcome.file.string();
  // The ": reason" part is left off when no reason is known.
  if (const std::string why = AlarmListReason(outcome); !why.empty()) line += ": " + why;
  WriteTraceLog(line);
}

}  // namespace tavix::app
