#include "settings/system_config.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <system_error>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/kept_aside.h"
#include "platform/regular_file.h"
#include "platform/shared_file_lock.h"

using tavix::settings::AlarmDBAddTold;
using tavix::settings::AlarmDBFileHeader;
using tavix::settings::AlarmDBLoad;
using tavix::settings::AlarmDBSave;
using tavix::settings::CopyToField;

static_assert(std::endian::native == std::endian::little, "AlarmData.dat is read and written as it lies in memory");

SystemConfig g_AlarmDB;

namespace {

namespace tp = tavix::platform;

enum class ReadResult { Missing, Unreadable, ShortHeader, Ok };

// The longest list the program writes; a longer file is none of its lists and could not be
// written back whole.
constexpr std::size_t kMostListBytes = sizeof(AlarmDBFileHeader) + ALARMDB_MAX_RECORDS * sizeof(AlarmDBRecord);

struct ListRead {
  ReadResult result = ReadResult::Missing;
  AlarmDBFileHeader header;
  std::vector<AlarmDBRecord> records;  // the whole records the header announces, when it is a list's
  int error = 0;                       // errno when Unreadable
  bool notRegular = false;

  bool isList() const { return result == ReadResult::Ok && header.wMagic == ALARMDB_MAGIC; }
  bool foreign() const { return result == ReadResult::ShortHeader || (result == ReadResult::Ok && !isList()); }
  void tell(AlarmDBSave& outcome) const {
    outcome.readError = error;
    outcome.notRegular = notRegular;
  }
};

// Reads the file whole and takes the header and the records the header announces, as far as the
// file holds them. A file that is there but cannot be opened or read whole (no access, no
// descriptor left, an I/O error, longer than any list) is Unreadable, and so is a folder, device,
// pipe or socket in its place, also behind links: it may well be a list, or something of the
// user's, so nobody moves it or writes over it.
ListRead ReadList(const std::string& path) {
  ListRead read;
  tp::RegularFile file(path);
  switch (file.status()) {
    case tp::RegularFile::Open::kMissing: return read;
    case tp::RegularFile::Open::kFailed:
      read.result = ReadResult::Unreadable;
      read.error = file.error();
      return read;
    case tp::RegularFile::Open::kNotRegular: {
      read.result = ReadResult::Unreadable;
      read.notRegular = true;
      read.error = file.error();
      return read;
    }
    case tp::RegularFile::Open::kOpened: break;
  }
  // One byte past the longest list tells a longer file apart.
  const std::optional<std::string> bytes = file.readRest(kMostListBytes + 1);
  if (!bytes || bytes->size() > kMostListBytes) {
    read.result = ReadResult::Unreadable;
    read.error = !bytes ? (file.error() != 0 ? file.error() : EIO) : EFBIG;
    return read;
  }
  if (bytes->size() < sizeof read.header) {
    read.result = ReadResult::ShortHeader;
    return read;
  }
  read.result = ReadResult::Ok;
  std::memcpy(&read.header, bytes->data(), sizeof read.header);
  if (read.isList()) {
    const std::size_t held = (bytes->size() - sizeof read.header) / sizeof(AlarmDBRecord);
    read.records.resize(std::min<std::size_t>(read.header.wCount, held));
    if (!read.records.empty())
      std::memcpy(read.records.data(), bytes->data() + sizeof read.header, read.records.size() * sizeof(AlarmDBRecord));
  }
  return read;
}

// Locks the list for a change with the lock every copy of the program takes beside it, and reads
// it again under the lock, as another copy may have changed it since `found` was read. Nothing
// is locked, so no lock file is made, beside what could not be read: a folder or a device the
// links lead to gets nothing beside it. False when the change may not go on.
bool LockForChange(const std::string& path, ListRead& found, std::optional<tp::SharedFileLock>& lock, AlarmDBSave& result) {
  if (found.result == ReadResult::Unreadable) return false;
  lock.emplace(tp::SharedFileLock::beside(path));
  if (!lock->held()) {
    result.written.error = lock->error();
    result.heldElsewhere = lock->error() == EWOULDBLOCK;
    result.notLocked = lock->refusal();
    return false;
  }
  found = ReadList(path);
  return found.result != ReadResult::Unreadable;
}

std::filesystem::path ListFile() { return tp::programFolder() / "AlarmData.dat"; }

// Replaces the whole file, so a crash never leaves a half-written list.
tp::FileReplacement WriteList(const std::string& path, const std::vector<AlarmDBRecord>& records) {
  const AlarmDBFileHeader header{ALARMDB_MAGIC, static_cast<WORD>(records.size())};
  const auto headerBytes = std::as_bytes(std::span(&header, 1));
  const auto recordBytes = std::as_bytes(std::span(records));
  std::vector<std::byte> image(headerBytes.begin(), headerBytes.end());
  image.insert(image.end(), recordBytes.begin(), recordBytes.end());
  return tp::replaceFile(path, image);
}

}  // namespace

void tavix::settings::CopyToField(std::string_view text, char* field, std::size_t fieldSize) {
  std::size_t n = std::min(text.size(), fieldSize - 1);
  // Back off over UTF-8 continuation bytes so the cut falls between characters.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memset(field, 0, fieldSize);
  std::memcpy(field, text.data(), n);
}

SystemConfig::SystemConfig()
    : m_Writer([this](const std::filesystem::path& file, std::span<const AlarmDBRecord> records, AlarmDBSave& outcome) {
        AlarmDB_AppendRecords(file, records, &outcome);
      }) {}

SystemConfig::~SystemConfig() {
  AlarmDB_CloseFile();
}

std::string SystemConfig::PagePath(bool again) {
  std::lock_guard lock(m_ListLock);
  if (again || m_strPath.empty()) m_strPath = ListFile().string();
  return m_strPath;
}

WORD SystemConfig::Count() const {
  std::lock_guard lock(m_ListLock);
  return m_Header.wCount;
}

int SystemConfig::AlarmDB_SetCurrentFile(std::string_view path) {
  std::lock_guard guard(m_CurrentLock);
  m_CurrentRecord = AlarmDBRecord{};
  CopyToField(path, m_CurrentRecord.szPath, sizeof m_CurrentRecord.szPath);
  return 1;
}

void SystemConfig::AlarmDB_SetStartTime(const SYSTEMTIME& start) {
  std::lock_guard guard(m_CurrentLock);
  m_CurrentRecord.stStartTime = start;
  m_CurrentRecord.stStartTime.wDayOfWeek = 0;
  m_CurrentRecord.stStartTime.wMilliseconds = 0;
}

AlarmDBRecord SystemConfig::CurrentRecord() {
  std::lock_guard guard(m_CurrentLock);
  return m_CurrentRecord;
}

int SystemConfig::AlarmDB_AddRecord(DWORD frames, std::string_view source, AlarmDBAddTold told) {
  AlarmDBRecord record;
  {
    std::lock_guard guard(m_CurrentLock);
    m_CurrentRecord.dwFrames = frames;
    CopyToField(source, m_CurrentRecord.szSource, sizeof m_CurrentRecord.szSource);
    record = m_CurrentRecord;
  }
  // The list of the program folder the recording finished in.
  return m_Writer.hand(ListFile(), record, std::move(told)) ? 1 : 0;
}

int SystemConfig::AlarmDB_AppendRecords(const std::filesystem::path& file, std::span<const AlarmDBRecord> records,
                                        AlarmDBSave* outcome) {
  AlarmDBSave unasked;
  AlarmDBSave& result = outcome ? *outcome : unasked;
  result = {};
  const std::string path = file.string();
  result.file = file;
  ListRead found = ReadList(path);
  std::optional<tp::SharedFileLock> shared;
  const bool locked = LockForChange(path, found, shared, result);
  found.tell(result);
  if (!locked) return 0;
  if (found.foreign()) {
    result.notAList = true;
    return 0;
  }
  std::vector<AlarmDBRecord>& list = found.records;
  // The serial number follows the list on disk, whichever copy of the program added its newest
  // record, and starts again at 0 in a list made anew.
  for (AlarmDBRecord record : records) {
    record.wSerial = list.empty() ? 0 : static_cast<WORD>(list.back().wSerial + 1);
    list.push_back(record);
  }
  if (list.size() > ALARMDB_MAX_RECORDS) list.erase(list.begin(), list.end() - ALARMDB_MAX_RECORDS);
  {
    std::lock_guard lock(m_ListLock);
    m_Header = {ALARMDB_MAGIC, static_cast<WORD>(list.size())};
  }
  result.written = WriteList(path, list);
  return result.written.done() ? 1 : 0;
}

void SystemConfig::AlarmDB_EndWriter() { m_Writer.end(); }

int SystemConfig::AlarmDB_FreeBuffer() {
  m_lpAlarmDBItem_Struct.clear();
  m_lpAlarmDBItem_Struct.shrink_to_fit();
  return 1;
}

int SystemConfig::AlarmDB_AllocateBuffer() {
  m_lpAlarmDBItem_Struct.assign(Count(), AlarmDBRecord{});
  return 1;
}

int SystemConfig::AlarmDB_SaveDeleted(AlarmDBSave* outcome) {
  AlarmDBSave unasked;
  AlarmDBSave& result = outcome ? *outcome : unasked;
  result = {};
  if (!m_bModified) return 1;
  const std::string path = PagePath(false);
  result.file = path;

  ListRead found = ReadList(path);
  std::optional<tp::SharedFileLock> shared;
  const bool locked = LockForChange(path, found, shared, result);
  found.tell(result);
  // The marks stay for a later try; the list on file is not written over unseen.
  if (!locked) return 0;
  const bool onFile = found.isList();
  if (found.foreign()) {
    // A file that cannot be kept aside is not written over either.
    const tp::KeptAside aside = tp::moveAside(path);
    if (!aside) {
      result.written.error = aside.error;
      return 0;
    }
    result.keptAs = *aside;
  }
  std::vector<AlarmDBRecord> kept;
  if (!onFile) {
    for (const AlarmDBRecord& r : m_lpAlarmDBItem_Struct)
      if (!(r.bFlags & ALARMDB_FLAG_DELETE)) kept.push_back(r);
  } else {
    // Only this delete's own change: records another copy added since the load stay.
    for (const AlarmDBRecord& r : found.records) {
      const bool marked = std::any_of(m_lpAlarmDBItem_Struct.begin(), m_lpAlarmDBItem_Struct.end(), [&](const AlarmDBRecord& m) {
        return (m.bFlags & ALARMDB_FLAG_DELETE) && std::strncmp(m.szPath, r.szPath, sizeof r.szPath) == 0;
      });
      if (!marked) kept.push_back(r);
    }
  }
  result.written = WriteList(path, kept);
  // A list that was not written keeps its marks, as one that could not be read does.
  if (result.written.outcome == tp::FileReplacement::Outcome::kKept) return 0;
  m_bModified = 0;
  m_lpAlarmDBItem_Struct.clear();
  m_lpAlarmDBItem_Struct.shrink_to_fit();
  return result.written.done() ? 1 : 0;
}

int SystemConfig::AlarmDB_CloseFile() {
  if (m_hFile >= 0) ::close(m_hFile);
  m_hFile = -1;
  return 1;
}

AlarmDBLoad SystemConfig::AlarmDB_LoadList(AlarmDBSave* outcome) {
  AlarmDBSave unasked;
  AlarmDBSave& result = outcome ? *outcome : unasked;
  result = {};
  const std::string path = PagePath(true);
  result.file = path;
  m_lpAlarmDBItem_Struct.clear();
  ListRead found = ReadList(path);
  // A list that is read changes nothing and needs no lock, so a read-only folder still shows it.
  // Anything else is decided again under the lock, on what the file holds then.
  std::optional<tp::SharedFileLock> shared;
  const bool mayChange =
      (found.result == ReadResult::Missing || found.foreign()) && LockForChange(path, found, shared, result);
  found.tell(result);
  switch (found.result) {
    case ReadResult::Missing:
      if (mayChange) result.written = WriteList(path, {});
      return AlarmDBLoad::Created;
    case ReadResult::Unreadable:
      return AlarmDBLoad::Unreadable;
    case ReadResult::ShortHeader:
    case ReadResult::Ok:
      break;
  }
  if (!found.isList()) {
    if (mayChange) {
      // A file that cannot be kept aside is told with the reason, as a delete tells it.
      const tp::KeptAside aside = tp::moveAside(path);
      if (aside)
        result.keptAs = *aside;
      else
        result.written.error = aside.error;
    }
    return found.result == ReadResult::ShortHeader ? AlarmDBLoad::ReadFailed : AlarmDBLoad::NotAList;
  }
  {
    std::lock_guard lock(m_ListLock);
    m_Header = found.header;
  }
  for (AlarmDBRecord& r : found.records) {
    r.szPath[sizeof r.szPath - 1] = '\0';
    r.szSource[sizeof r.szSource - 1] = '\0';
    if (!tp::RegularFile(r.szPath).isOpen()) r.bFlags |= ALARMDB_FLAG_FILE_MISSING;
  }
  m_lpAlarmDBItem_Struct = std::move(found.records);
  return AlarmDBLoad::Loaded;
}
