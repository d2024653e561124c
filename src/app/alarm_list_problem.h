#pragma once

#include <string>
#include <string_view>

#include "settings/system_config.h"

namespace tavix::app {

// Why the alarm list could not be read or changed, as trace.log and the Alarm List page tell it:
// the system's reason, or what stands in the list's place; empty when nothing more is known.
std::string AlarmListReason(const tavix::settings::AlarmDBSave& outcome);

// Notes in trace.log that a finished alarm recording (`recording`, as trace.log may show it) got
// no entry in the alarm list, or one whose folder did not reach the disk: the list and why.
void TraceAlarmListAddFailure(std::string_view recording, const tavix::settings::AlarmDBSave& outcome);

}  // namespace tavix::app
