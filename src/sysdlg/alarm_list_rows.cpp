/*
 * Builds what the alarm list shows: the column texts of a record, the records not flagged for
 * deletion, the row to select after a delete, and a path text that can note a missing recording.
 */
#include "sysdlg/alarm_list_rows.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tavix::sysdlg {

std::array<std::string, 4> AlarmListRowTexts(const AlarmDBRecord& record, int number) {
  const SYSTEMTIME& t = record.stStartTime;
  char time[40];
  // The zero padding gives fixed-width fields, so 2024-3-5 9:07:00 reads "2024.03.05 09:07:00".
  std::snprintf(time, sizeof time, "%.4d.%.2d.%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  // The source name ends at its first NUL or at the array's end, so a name filling szSource with
  // no terminator is still bounded.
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
  // The deleted position is kept while a row is still there, else the first row: deleting row 3 of
  // 4 leaves remaining 3, so row 0 is selected; -1 means no row.
  return deleted >= 0 && deleted < remaining ? deleted : 0;
}

bool RecordingPresent(std::string_view path) {
  const std::string name(path);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // fstat runs on the opened descriptor, so a directory or other non-regular file at the path
  // counts as missing.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular;
}

std::string AlarmPathText(std::string_view path, bool missing) {
  std::string text(path);
  if (missing) text += " (File not found)";
  return text;
}

}  // namespace tavix::sysdlg
