#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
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

// What loading the list for the Alarm List page found.
enum class AlarmDBLoad {
  Loaded,      // records read into the array (possibly none)
  Created,     // no file: an empty list file was made, or `written` tells why not
  ReadFailed,  // the header could not be read: the file was moved aside where it could be
  NotAList,    // the magic is wrong: the file was moved aside where it could be
  Unreadable,  // the file could not be opened or read, or is no regular file: it stays as it is
};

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

  bool unreadable() const { return readError != 0 || notRegular; }
};

// Copies text into a fixed NUL-terminated field, cut at a character boundary so the
// field never holds half a UTF-8 sequence.
void CopyToField(std::string_view text, char* field, std::size_t fieldSize);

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

// The alarm list: AlarmData.dat in the program folder and its in-memory copy. Every
// operation that touches the file takes the list lock; every change also takes the lock every
// copy of the program takes beside the file, reads the file again under it and applies only its
// own change. The file is rewritten through a temporary file and a rename, a file that is not an
// alarm list is never deleted, and one that cannot be read (or is no regular file) is never moved
// or written over.
class SystemConfig {
 public:
  SystemConfig();
  ~SystemConfig();
  SystemConfig(const SystemConfig&) = delete;
  SystemConfig& operator=(const SystemConfig&) = delete;

  // Starts the current record for a new alarm recording.
  int AlarmDB_SetCurrentFile(std::string_view path);
  // The local date and time of the recording's first frame.
  void AlarmDB_SetStartTime(const SYSTEMTIME& start);
  // Appends the current record with its frame count and source, its serial number one past the
  // newest record on file; 0 when the file is not an alarm list or cannot be read or locked (it is
  // then left as it is) or cannot be written. `outcome` tells which.
  int AlarmDB_AddRecord(DWORD frames, std::string_view source, tavix::settings::AlarmDBSave* outcome = nullptr);
  int AlarmDB_FreeBuffer();
  int AlarmDB_AllocateBuffer();
  // Rewrites the file without the records whose path matches a loaded record marked
  // for deletion; runs only while the modified flag is set, and clears it. A file that is
  // not a list is moved aside first. A file that cannot be read, locked, kept aside or written
  // is left as it is, with the marks and the flag: 0. 0 too when the file was replaced but its
  // folder did not reach the disk. `outcome` tells which.
  int AlarmDB_SaveDeleted(tavix::settings::AlarmDBSave* outcome = nullptr);
  int AlarmDB_CloseFile();

  // The Alarm List page's loading: reads the file into the record array and marks the
  // records whose record file cannot be opened. A missing file is created empty; a regular
  // file that fails its header check is moved aside (platform::moveAside: where its links lead,
  // the links staying) and `outcome.keptAs` tells where it went (left empty when it could not
  // move). `outcome.written` tells how the creation went, or, with an errno, that the lock for
  // a creation or a move could not be taken.
  tavix::settings::AlarmDBLoad AlarmDB_LoadList(tavix::settings::AlarmDBSave* outcome = nullptr);

  void SetModified() { m_bModified = 1; }
  const std::string& Path() const { return m_strPath; }
  WORD Count() const { return m_Header.wCount; }
  AlarmDBRecord CurrentRecord();
  // The loaded records (empty when none are loaded).
  std::vector<AlarmDBRecord> m_lpAlarmDBItem_Struct;

 private:
  void SetPathFromProgramFolder();

  std::string m_strPath;
  BOOL m_bModified = 0;
  int m_hFile = -1;
  std::mutex m_ListLock;
  tavix::settings::AlarmDBFileHeader m_Header;
  // The compose thread writes the start time without the list lock.
  std::mutex m_CurrentLock;
  AlarmDBRecord m_CurrentRecord;
};

extern SystemConfig g_AlarmDB;
