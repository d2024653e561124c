#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/system_config.h"

namespace tavix::sysdlg {

// The Alarm List page's texts for a record: number, address, start time and frame count.
std::array<std::string, 4> AlarmListRowTexts(const AlarmDBRecord& record, int number);

// The records the list shows: those not marked for deletion, in file order.
std::vector<const AlarmDBRecord*> ListedAlarmRecords(const std::vector<AlarmDBRecord>& records);

// The row selected after row `deleted` was removed and `remaining` rows are left: the same index
// while it still names a row, else the first; -1 when none is left.
int RowAfterDelete(int deleted, int remaining);

// Whether a recording can be played: a regular file this process can open for reading.
bool RecordingPresent(std::string_view path);

// The path box's text for a record: its path, and " (File not found)" when it is missing.
std::string AlarmPathText(std::string_view path, bool missing);

}  // namespace tavix::sysdlg
