/*
 * Applies the recorder settings pages' rules. These cover reading digits from typed text, checking
 * a backup before it starts, converting timer words to picker times and back, and choosing the
 * share controls after a record-mode change.
 */
#include "net/recorder_page_rules.h"

namespace tavix::net {

std::optional<unsigned> DigitsValue(std::string_view text, unsigned max) {
  bool any = false;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') continue;
    any = true;
    // Accumulation stops once the value passes max, so long digit runs cannot overflow; "999" with
    // a max of 50 stops at 99 and yields 50.
    if (value <= max) value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (!any) return std::nullopt;
  return value > max ? max : static_cast<unsigned>(value);
}

unsigned CheckBackupStart(int sizeMB, bool folderSet, int hddIndex, std::size_t hddCount, int channel) {
  if (sizeMB <= 0) return 4104;
  if (!folderSet) return BACKUP_PATH_INVALID_TEXT_ID;
  // hddIndex is an index into the page's own list and is checked against its size; channel is
  // 1-based here.
  if (hddIndex < 0 || static_cast<std::size_t>(hddIndex) >= hddCount || channel < 1 || channel > 16) return 4107;
  return 0;
}

std::optional<std::array<int, 2>> TimerWordTime(WORD word) {
  const int hour = word >> 8;
  const int minute = word & 0xFF;
  if (hour > 23 || minute > 59) return std::nullopt;
  return std::array<int, 2>{hour, minute};
}

TimerRow TimerRowFromControls(const TimerRow& loaded, const TimerRowControls& c) {
  TimerRow row = loaded;
  if (c.day >= 0) row.day = static_cast<BYTE>(c.day);
  // The picker's hour and minute are packed back as hour x 256 + minute, so 7:30 becomes 1822.
  if (c.start) row.start = static_cast<WORD>((*c.start)[0] * 256 + (*c.start)[1]);
  if (c.end) row.end = static_cast<WORD>((*c.end)[0] * 256 + (*c.end)[1]);
  return row;
}

RecordModeChange ChangeRecordMode(int oldMode, int newMode, int supportIpsShare) {
  RecordModeChange change;
  change.resetRates = oldMode != newMode;
  // Only a new mode of 0 or 2 sets the share; any other mode leaves shareEnabled and recordFix
  // empty.
  if (newMode == 0) change.shareEnabled = supportIpsShare == 3;
  if (newMode == 2) {
    change.shareEnabled = false;
    change.recordFix = 1;
  }
  return change;
}

}  // namespace tavix::net
