#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/types.h"

namespace tavix::net {

// The text for a backup with no folder yet, or whose file cannot be made, opened or written.
inline constexpr unsigned BACKUP_PATH_INVALID_TEXT_ID = 4105;

// What a digits-only edit keeps of typed text: its digits read as a number, held at
// `max`; nothing when the text holds no digit ("3a5" gives 35).
std::optional<unsigned> DigitsValue(std::string_view text, unsigned max);

// The Network Backup page's checks at Start, in order: 0 when they pass, else the text
// to show: 4104 a size of 0, 4105 no folder yet, 4107 no disk, a list index past the
// page's own disk list, or a channel outside 1-16.
unsigned CheckBackupStart(int sizeMB, bool folderSet, int hddIndex, std::size_t hddCount, int channel);

// A timer row as "DVRREC" keeps it: the day choice and the start and end words
// (hour x 256 + minute).
struct TimerRow {
  BYTE day = 0;
  WORD start = 0;
  WORD end = 0;
};

// The hour and minute a time picker can show for a word, or nothing (an hour above 23,
// a minute above 59).
std::optional<std::array<int, 2>> TimerWordTime(WORD word);

// A row as APPLY reads it: the day list's index (-1 without a selection) and the
// pickers' times when the user edited them or they showed the stored word.
struct TimerRowControls {
  int day = -1;
  std::optional<std::array<int, 2>> start, end;
};

// The row to store: what the controls show, and the loaded bytes wherever they could not
// show the stored value and the user did not change it.
TimerRow TimerRowFromControls(const TimerRow& loaded, const TimerRowControls& controls);

// The record page's share choice after a change of picture size, by the old and new mode.
struct RecordModeChange {
  bool resetRates = false;            // the IPS lists are refilled and set to their first entry
  std::optional<bool> shareEnabled;   // FIX/GROUP enabled or disabled; nothing: as they are
  std::optional<int> recordFix;       // the share forced; nothing: as it is
};
// FRAME opens FIX/GROUP only where the recorder offers the choice (SUPPORTIPSSHARE 3).
RecordModeChange ChangeRecordMode(int oldMode, int newMode, int supportIpsShare);

}  // namespace tavix::net
