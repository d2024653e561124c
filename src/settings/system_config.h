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
  Created,     // no file: an empty list file was created
  ReadFailed,  // the header could not be read: the file was moved aside where it could be
  NotAList,    // the magic is wrong: the file was moved aside where it could be
  Unreadable,  // the file could not be opened or read: it stays as it is
};

// How the Alarm List page's delete left the file.
struct AlarmDBSave {
  std::filesystem::path file;                // the list's file
  tavix::platform::FileReplacement written;  // kKept also when the file could not be read or kept aside
  std::filesystem::path keptAs;               // where a file that was not an alarm list was moved first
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
// operation that touches the file takes the list lock; the file is rewritten through a
// temporary file and a rename, and a file that is not an alarm list is never deleted.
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
  // Appends the current record with its frame count and source; 0 when the file is not
  // an alarm list or cannot be read (it is then left as it is) or cannot be written.
  int AlarmDB_AddRecord(DWORD frames, std::string_view source);
  int AlarmDB_FreeBuffer();
  int AlarmDB_AllocateBuffer();
  // Rewrites the file without the records whose path matches a loaded record marked
  // for deletion; runs only while the modified flag is set, and clears it. A file that is
  // not a list is moved aside first. A file that cannot be read, kept aside or written is
  // left as it is, with the marks and the flag: 0. 0 too when the file was replaced but its
  // folder did not reach the disk. `outcome` tells which.
  int AlarmDB_SaveDeleted(tavix::settings::AlarmDBSave* outcome = nullptr);
  int AlarmDB_CloseFile();

  // The Alarm List page's loading: reads the file into the record array and marks the
  // records whose record file cannot be opened. A missing file is created empty; a file
  // that fails its header check is moved aside (platform::moveAside: where its links lead,
  // the links staying) and `keptAs` tells where it went (left empty when it could not move).
  tavix::settings::AlarmDBLoad AlarmDB_LoadList(std::filesystem::path* keptAs = nullptr);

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
