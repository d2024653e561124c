#pragma once

#include <cstddef>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/shared_file_lock.h"
#include "platform/types.h"

constexpr WORD ALARMDB_MAGIC = 0x9987;
constexpr WORD ALARMDB_MAX_RECORDS = 1024;
constexpr BYTE ALARMDB_FLAG_FILE_MISSING = 1;
constexpr BYTE ALARMDB_FLAG_DELETE = 2;

namespace tavix::settings {

struct AlarmDBFileHeader {
  WORD wMagic = 0;
  WORD wCount = 0;
};
static_assert(sizeof(AlarmDBFileHeader) == 4);

// How an operation on the list left its file, and why it fell short.
struct AlarmDBSave {
  std::filesystem::path file;                // the list's file
  tavix::platform::FileReplacement written;  // kKept also when the file could not be read, locked or kept aside
  std::filesystem::path keptAs;               // where a file that was not an alarm list was moved first
  // Why the file could not be read: the system's reason (errno; EISDIR for a folder,
  // platform::kNotRegularFileError for a device, pipe or socket), and whether something other than
  // a regular file stands in its place.
  int readError = 0;
  bool notRegular = false;
  // The file is there and readable but holds no alarm list (a new record leaves it alone).
  bool notAList = false;
  // Another copy of the program held the list's lock through the whole wait for it.
  bool heldElsewhere = false;
  // Why the list's lock was not taken, when it was not.
  tavix::platform::LockRefusal notLocked;
  // A finished recording's add was not made: the program closed first, while the list was held.
  bool closedFirst = false;
  // A finished recording's add was not made: more newer ones waited for the list than it holds.
  bool pushedOut = false;

  bool unreadable() const { return readError != 0 || notRegular; }
};

}  // namespace tavix::settings

// One finished alarm recording, the same in AlarmData.dat and in memory.
struct AlarmDBRecord {
  WORD wSerial = 0;
  BYTE bReserved = 0;
  BYTE bFlags = 0;
  SYSTEMTIME stStartTime;
  char szPath[260] = {};
  DWORD dwFrames = 0;
  char szSource[32] = {};
};
static_assert(sizeof(AlarmDBRecord) == 316);
static_assert(offsetof(AlarmDBRecord, stStartTime) == 4 && offsetof(AlarmDBRecord, szPath) == 20 &&
              offsetof(AlarmDBRecord, dwFrames) == 280 && offsetof(AlarmDBRecord, szSource) == 284);
