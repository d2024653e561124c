#include "settings/system_config.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/kept_aside.h"
#include "platform/regular_file.h"

using tavix::settings::AlarmDBFileHeader;
using tavix::settings::AlarmDBLoad;
using tavix::settings::AlarmDBSave;
using tavix::settings::CopyToField;

static_assert(std::endian::native == std::endian::little, "AlarmData.dat is read and written as it lies in memory");

SystemConfig g_AlarmDB;

namespace {

namespace tp = tavix::platform;

enum class ReadResult { Missing, Unreadable, ShortHeader, Ok };

// Reads the header and the records the header announces, as far as the file holds them.
// Anything but a regular file reads as one without a header. A file that is there but cannot
// be opened or read (no access, no descriptor left, an I/O error) is Unreadable: it may well
// be a list, so nobody moves it or writes over it.
ReadResult ReadList(const std::string& path, AlarmDBFileHeader& header, std::vector<AlarmDBRecord>* records) {
  tp::RegularFile file(path);
  switch (file.status()) {
    case tp::RegularFile::Open::kMissing: return ReadResult::Missing;
    case tp::RegularFile::Open::kFailed: return ReadResult::Unreadable;
    case tp::RegularFile::Open::kNotRegular: return ReadResult::ShortHeader;
    case tp::RegularFile::Open::kOpened: break;
  }
  AlarmDBFileHeader h;
  const std::optional<std::size_t> got = file.readUpTo(std::as_writable_bytes(std::span(&h, 1)));
  if (!got) return ReadResult::Unreadable;
  if (*got < sizeof h) return ReadResult::ShortHeader;
  header = h;
  if (records && h.wMagic == ALARMDB_MAGIC) {
    records->clear();
    records->reserve(h.wCount);
    AlarmDBRecord r;
    for (WORD i = 0; i < h.wCount; ++i) {
      const std::optional<std::size_t> read = file.readUpTo(std::as_writable_bytes(std::span(&r, 1)));
      if (!read) return ReadResult::Unreadable;
      if (*read < sizeof r) break;
      records->push_back(r);
    }
  }
  return ReadResult::Ok;
}

// Replaces the whole file, so a crash never leaves a half-written list.
tp::FileReplacement WriteList(const std::string& path, const std::vector<AlarmDBRecord>& records) {
  const AlarmDBFileHeader header{ALARMDB_MAGIC, static_cast<WORD>(records.size())};
  const auto headerBytes = std::as_bytes(std::span(&header, 1));
  const auto recordBytes = std::as_bytes(std::span(records));
  std::vector<std::byte> image(headerBytes.begin(), headerBytes.end());
  image.insert(image.end(), recordBytes.begin(), recordBytes.end());
  return tp::replaceFile(path, image);
}

// Moves a file that is not an alarm list out of the way, where its links lead, and tells where.
void KeepAside(const std::string& path, std::filesystem::path* keptAs) {
  const std::optional<std::filesystem::path> aside = tp::moveAside(path);
  if (aside && keptAs) *keptAs = *aside;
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

SystemConfig::SystemConfig() = default;

SystemConfig::~SystemConfig() {
  AlarmDB_CloseFile();
}

void SystemConfig::SetPathFromProgramFolder() { m_strPath = (tp::programFolder() / "AlarmData.dat").string(); }

int SystemConfig::AlarmDB_SetCurrentFile(std::string_view path) {
  std::lock_guard lock(m_ListLock);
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

int SystemConfig::AlarmDB_AddRecord(DWORD frames, std::string_view source) {
  std::lock_guard lock(m_ListLock);
  AlarmDBRecord record;
  {
    std::lock_guard guard(m_CurrentLock);
    m_CurrentRecord.wSerial = m_Header.wCount;
    m_CurrentRecord.dwFrames = frames;
    CopyToField(source, m_CurrentRecord.szSource, sizeof m_CurrentRecord.szSource);
    record = m_CurrentRecord;
  }
  ++m_Header.wCount;
  SetPathFromProgramFolder();

  AlarmDBFileHeader header;
  std::vector<AlarmDBRecord> records;
  switch (ReadList(m_strPath, header, &records)) {
    case ReadResult::Missing:
      // A list created anew holds this one record, and the next serial number follows it.
      m_Header = {ALARMDB_MAGIC, 1};
      break;
    case ReadResult::Unreadable:
    case ReadResult::ShortHeader:
      return 0;
    case ReadResult::Ok:
      if (header.wMagic != ALARMDB_MAGIC) return 0;
      break;
  }
  records.push_back(record);
  if (records.size() > ALARMDB_MAX_RECORDS)
    records.erase(records.begin(), records.end() - ALARMDB_MAX_RECORDS);
  return WriteList(m_strPath, records).done() ? 1 : 0;
}

int SystemConfig::AlarmDB_FreeBuffer() {
  std::lock_guard lock(m_ListLock);
  m_lpAlarmDBItem_Struct.clear();
  m_lpAlarmDBItem_Struct.shrink_to_fit();
  return 1;
}

int SystemConfig::AlarmDB_AllocateBuffer() {
  std::lock_guard lock(m_ListLock);
  m_lpAlarmDBItem_Struct.assign(m_Header.wCount, AlarmDBRecord{});
  return 1;
}

int SystemConfig::AlarmDB_SaveDeleted(AlarmDBSave* outcome) {
  AlarmDBSave unasked;
  AlarmDBSave& result = outcome ? *outcome : unasked;
  result = {};
  std::lock_guard lock(m_ListLock);
  if (!m_bModified) return 1;
  if (m_strPath.empty()) SetPathFromProgramFolder();
  result.file = m_strPath;

  std::vector<AlarmDBRecord> kept;
  AlarmDBFileHeader header;
  std::vector<AlarmDBRecord> onFile;
  ReadResult found = ReadList(m_strPath, header, &onFile);
  // The marks stay for a later try; the list on file is not written over unseen.
  if (found == ReadResult::Unreadable) return 0;
  if (found == ReadResult::ShortHeader || (found == ReadResult::Ok && header.wMagic != ALARMDB_MAGIC)) {
    // A file that cannot be kept aside is not written over either.
    const std::optional<std::filesystem::path> aside = tp::moveAside(m_strPath);
    if (!aside) return 0;
    result.keptAs = *aside;
    found = ReadResult::Missing;
  }
  if (found == ReadResult::Missing) {
    for (const AlarmDBRecord& r : m_lpAlarmDBItem_Struct)
      if (!(r.bFlags & ALARMDB_FLAG_DELETE)) kept.push_back(r);
  } else {
    for (const AlarmDBRecord& r : onFile) {
      const bool marked = std::any_of(m_lpAlarmDBItem_Struct.begin(), m_lpAlarmDBItem_Struct.end(), [&](const AlarmDBRecord& m) {
        return (m.bFlags & ALARMDB_FLAG_DELETE) && std::strncmp(m.szPath, r.szPath, sizeof r.szPath) == 0;
      });
      if (!marked) kept.push_back(r);
    }
  }
  result.written = WriteList(m_strPath, kept);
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

AlarmDBLoad SystemConfig::AlarmDB_LoadList(std::filesystem::path* keptAs) {
  std::lock_guard lock(m_ListLock);
  SetPathFromProgramFolder();
  m_lpAlarmDBItem_Struct.clear();
  AlarmDBFileHeader header;
  std::vector<AlarmDBRecord> records;
  switch (ReadList(m_strPath, header, &records)) {
    case ReadResult::Missing:
      WriteList(m_strPath, {});
      return AlarmDBLoad::Created;
    case ReadResult::Unreadable:
      return AlarmDBLoad::Unreadable;
    case ReadResult::ShortHeader:
      KeepAside(m_strPath, keptAs);
      return AlarmDBLoad::ReadFailed;
    case ReadResult::Ok:
      break;
  }
  if (header.wMagic != ALARMDB_MAGIC) {
    KeepAside(m_strPath, keptAs);
    return AlarmDBLoad::NotAList;
  }
  m_Header = header;
  for (AlarmDBRecord& r : records) {
    r.szPath[sizeof r.szPath - 1] = '\0';
    r.szSource[sizeof r.szSource - 1] = '\0';
    if (!tp::RegularFile(r.szPath).isOpen()) r.bFlags |= ALARMDB_FLAG_FILE_MISSING;
  }
  m_lpAlarmDBItem_Struct = std::move(records);
  return AlarmDBLoad::Loaded;
}
