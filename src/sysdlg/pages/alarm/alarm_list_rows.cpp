/*
 * Helpers for the Alarm List page: a record's row texts, the records not marked deleted, the row
 * to select after a delete, whether a recording can be opened, and the path box's text.
 */
#include "sysdlg/pages/alarm/alarm_list_rows.h"

#include <cstdio>
#include <cstring>

#include "platform/regular_file.h"

namespace tavix::sysdlg {

std::array<std::string, 4> AlarmListRowTexts(const AlarmDBRecord& record, int number) {
  const SYSTEMTIME& t = record.stStartTime;
  char time[40];
  std::snprintf(time, sizeof time, "%.4d.%.2d.%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  // The source field may fill its array with no terminator, so strnlen bounds it by the array's
  // size.
  return {std::to_string(number), std::string(record.szSource, ::strnlen(record.szSource, sizeof record.szSource)),
          time, std::to_string(record.dwFrames)};
}

std::vector<const AlarmDBRecord*> ListedAlarmRecords(const std::vector<AlarmDBRecord>& records) {
  std::vector<const AlarmDBRecord*> listed;
  for (const AlarmDBRecord& record : records)
    if (!(record.bFlags & ALARMDB_FLAG_DELETE)) listed.push_back(&record);
  return listed;
}

int RowAfterDelete(int deleted, int remaining) {
  if (remaining <= 0) return -1;
  // E.g. deleting row 3 of 4 leaves 3 rows, so row 0 is selected; deleting row 1 keeps row 1.
  return deleted >= 0 && deleted < remaining ? deleted : 0;
}

bool RecordingPresent(std::string_view path) { return tavix::platform::RegularFile(std::string(path)).isOpen(); }

std::string AlarmPathText(std::string_view path, bool missing) {
  std::string text(path);
  if (missing) text += " (File not found)";
  return text;
}

}  // namespace tavix::sysdlg
