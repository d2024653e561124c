#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/types.h"
#include "settings/alarm_db_record.h"
#include "settings/alarm_list_writer.h"

namespace tavix::settings {

// What loading the list for the Alarm List page found.
enum class AlarmDBLoad {
  Loaded,      // records read into the array (possibly none)
  Created,     // no file: an empty list file was made, or `written` tells why not
  ReadFailed,  // the header could not be read: the file was moved aside where it could be
  NotAList,    // the magic is wrong: the file was moved aside where it could be
  Unreadable,  // the file could not be opened or read, or is no regular file: it stays as it is
};

// Copies text into a fixed NUL-terminated field, cut at a character boundary so the
// field never holds half a UTF-8 sequence.
void CopyToField(std::string_view text, char* field, std::size_t fieldSize);

}  // namespace tavix::settings

// The alarm list: AlarmData.dat in the program folder and its in-memory copy. Every change takes the
// lock every copy of the program takes beside the file, reads the file again under it and applies
// only its own change; the list's own mutex guards only what it keeps in memory, never a wait for
// another copy. Finished recordings go to the list through its writer's thread, so neither the
// stream nor a recorder ever waits for another copy. The file is rewritten through a temporary file
// and a rename, a file that is not an alarm list is never deleted, and one that cannot be read (or
// is no regular file) is never moved or written over.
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
  // Completes the current record with its frame count and source and hands it to the list's writer,
  // returning at once: 1, or 0 (told at once) when the writer could not start. The writer appends
  // it with its serial number one past the newest record on file, once no other copy holds the
  // list, and `told` learns how: not added when the file is not an alarm list or cannot be read (it
  // is then left as it is), cannot be written, or the program closed first.
  int AlarmDB_AddRecord(DWORD frames, std::string_view source, tavix::settings::AlarmDBAddTold told = {});
  // The writer's step: appends `records` to the list `file` under the lock of every copy (waiting
  // for it as a lock waits), numbering them on from the newest record on file. 0 when they were not
  // all added; `outcome` tells why.
  int AlarmDB_AppendRecords(const std::filesystem::path& file, std::span<const AlarmDBRecord> records,
                            tavix::settings::AlarmDBSave* outcome = nullptr);
  // Ends the list's writer, for the program's close: see AlarmListWriter::end.
  void AlarmDB_EndWriter();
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
  // the links staying) and `outcome.keptAs` tells where it went. `outcome.written` tells how the
  // creation went, or, with an errno, why the lock for a creation or a move could not be taken or
  // the file could not be moved aside.
  tavix::settings::AlarmDBLoad AlarmDB_LoadList(tavix::settings::AlarmDBSave* outcome = nullptr);

  void SetModified() { m_bModified = 1; }
  WORD Count() const;
  AlarmDBRecord CurrentRecord();
  // The loaded records (empty when none are loaded): the Alarm List page's, on the GUI thread.
  std::vector<AlarmDBRecord> m_lpAlarmDBItem_Struct;

 private:
  // The list's path the page works on: taken from the program folder `again`, or when it has none.
  std::string PagePath(bool again);

  std::string m_strPath;
  BOOL m_bModified = 0;
  int m_hFile = -1;
  // Guards the path and the header, which the writer's thread sets too.
  mutable std::mutex m_ListLock;
  tavix::settings::AlarmDBFileHeader m_Header;
  // The compose thread writes the start time, and the stream and the recorder the rest.
  std::mutex m_CurrentLock;
  AlarmDBRecord m_CurrentRecord;
  tavix::settings::AlarmListWriter m_Writer;
};

extern SystemConfig g_AlarmDB;
