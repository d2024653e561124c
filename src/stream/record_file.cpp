/*
 * Writes record files. RecordFile creates a file under a name no existing file has, writes the
 * 90-byte head, then adds frame records built in one preallocated buffer. Finish stores the counts
 * in the header and appends the frame index. All writes and creates go through replaceable calls
 * held in atomics. m_dwPosition marks the end of the last whole record and moves only after a
 * write succeeds, and frame offsets start at 90 only once WriteFileHeader has run after Create.
 */
#include "stream/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>

#include "net/byte_helpers.h"
#include "platform/file_io.h"
#include "platform/local_time.h"

// The header struct is written byte for byte, so its multi-byte fields come out little-endian only
// on such hosts.
static_assert(std::endian::native == std::endian::little, "record files are written as the header lies in memory");

namespace tavix::stream {

namespace {

// The largest record header (a frame without picture) in front of the frame bytes.
constexpr DWORD kMaxRecordHeader = 32;
// Holds the largest record header plus one whole slot of frame bytes, which is the most WriteFrame
// ever copies.
constexpr DWORD kFrameBufferSize = PREALARM_SLOT_SIZE + kMaxRecordHeader;
constexpr int kMaxNameSuffix = 1000;

// Defaults to the system pwrite; ReplaceRecordWriteCall swaps it.
std::atomic<tavix::platform::PositionedWrite> g_recordWrite{&::pwrite};

int OpenNewFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
std::atomic<RecordCreateCall> g_recordCreate{&OpenNewFile};

class RecordBuilder {
 public:
  explicit RecordBuilder(BYTE* buffer) : buffer_(buffer) {}
  // Appends little-endian values at the end. The buffer must have room, which kFrameBufferSize
  // provides for WriteFrame.
  void put8(BYTE v) { buffer_[size_++] = v; }
  void put16(WORD v) {
    put8(static_cast<BYTE>(v));
    put8(static_cast<BYTE>(v >> 8));
  }
  void put32(DWORD v) {
    put16(static_cast<WORD>(v));
    put16(static_cast<WORD>(v >> 16));
  }
  // Overwrites four bytes at `at` without moving the end. It is used to fill in the mask once
  // every field is known.
  void poke32(DWORD at, DWORD v) {
    for (int i = 0; i < 4; ++i) buffer_[at + i] = static_cast<BYTE>(v >> (8 * i));
  }
  // The byte sum of everything put so far, kept to its low 16 bits.
  WORD sum() const {
    unsigned s = 0;
    for (DWORD i = 0; i < size_; ++i) s += buffer_[i];
    return static_cast<WORD>(s);
  }
  DWORD size() const { return size_; }

 private:
  BYTE* buffer_;
  DWORD size_ = 0;
};

}  // namespace

RecordWriteCall ReplaceRecordWriteCall(RecordWriteCall call) { return g_recordWrite.exchange(call); }

bool WriteRecordFileAt(int fd, std::span<const std::byte> bytes, off_t offset) {
  return tavix::platform::writeAllAt(fd, bytes, offset, g_recordWrite.load());
}

RecordCreateCall ReplaceRecordCreateCall(RecordCreateCall call) { return g_recordCreate.exchange(call); }

RecordFile::RecordFile() : m_lpFrameBuffer(new BYTE[kFrameBufferSize]()) {}

int CreateNewRecordFile(const std::string& folder, const std::string& base, std::string_view extension,
                        std::string& path, int* error) {
  std::string dir = folder;
  // A folder without a trailing slash gets one, so an empty folder gives a path that starts with
  // '/'.
  if (dir.empty() || dir.back() != '/') dir += '/';
  int refused = EEXIST;
  // Tries base, then base_1 up to base_999. It stops at the first success or at any error other
  // than EEXIST, since a different suffix cannot cure such an error.
  for (int i = 0; i < kMaxNameSuffix && refused == EEXIST; ++i) {
    path = dir + base;
    if (i > 0) path.append("_").append(std::to_string(i));
    path.append(extension);
    // O_EXCL makes the create fail with EEXIST when the name exists, so an existing file is never
    // opened or replaced.
    const int fd = g_recordCreate.load()(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    refused = errno;
  }
  // After 1000 taken names, `error` is EEXIST and `path` is the last name tried.
  if (error) *error = refused;
  return -1;
}

bool RecordFile::Create(const std::string& folder, const std::string& base) {
  // Closes any file still open first; that file's header counts and index are not written here.
  Close();
  std::string path;
  int error = 0;
  const int fd = CreateNewRecordFile(folder, base, ".lmr", path, &error);
  if (fd < 0) {
    m_strRefusedPath = path;
    m_iRefusedError = error;
    m_iFailureError = error;
    return false;
  }
  m_iFailureError = 0;
  m_hFile = fd;
  m_strPath = path;
  m_dwPosition = 0;
  m_dwFrames = 0;
  m_Header = RecordFileHeader{};
  return true;
}

void RecordFile::Close() {
  if (m_hFile >= 0) ::close(m_hFile);
  m_hFile = -1;
}

int RecordFile::AllocateIndex() {
  // With nothrow, failing to get the 20000 × 8-byte table returns 0 instead of throwing. An
  // existing table is kept as it is.
  if (!m_lpIndex) m_lpIndex.reset(new (std::nothrow) DWORD[RECORD_INDEX_ENTRIES][2]);
  return m_lpIndex ? 1 : 0;
}

int RecordFile::FreeIndex() {
  m_lpIndex.reset();
  return 1;
}

void RecordFile::ZeroIndex() {
  if (m_lpIndex) std::memset(m_lpIndex.get(), 0, sizeof(DWORD[2]) * RECORD_INDEX_ENTRIES);
}

void RecordFile::NoteFailure(int error) {
  // A write that took nothing and told nothing: the disk had no room left for it.
  if (m_iFailureError == 0) m_iFailureError = error != 0 ? error : ENOSPC;
}

bool RecordFile::Append(const void* data, std::size_t size) {
  // errno is cleared first, so after the call it holds this write's own error, or 0 when the write
  // call set none.
  errno = 0;
  if (WriteRecordFileAt(m_hFile, {static_cast<const std::byte*>(data), size}, m_dwPosition)) return true;
  NoteFailure(errno);
  // Leave no half record behind: the file ends after the last whole one. The write has
  // failed either way, and the caller reports that.
  [[maybe_unused]] const int cut = ::ftruncate(m_hFile, m_dwPosition);
  return false;
}

bool RecordFile::WriteHeaderImage() {
  errno = 0;
  // The header image goes to offset 0 and leaves m_dwPosition alone, so it can be rewritten
  // between any two frames.
  if (WriteRecordFileAt(m_hFile, std::as_bytes(std::span(&m_Header, 1)), 0)) return true;
  NoteFailure(errno);
  return false;
}

int RecordFile::WriteFileHeader(BYTE kind, std::string_view userName, const BYTE (&address)[4]) {
  if (m_hFile < 0) return 0;
  m_Header = RecordFileHeader{};
  m_Header.wMagic = RECORD_MAGIC;
  // 88 counts the header and its 8-byte extension but not the end mark.
  m_Header.wHeaderLength = 88;
  std::memcpy(m_Header.szDevice, "K47R", 4);
  m_Header.stCreated = RecordLocalTime();
  std::memcpy(m_Header.bAddress, address, 4);
  m_Header.wVersion = 23;
  m_Header.bKind = kind;
  // A longer name is cut to 16 bytes, and a name of 16 bytes or more has no terminating zero.
  std::memcpy(m_Header.szUserName, userName.data(), std::min(userName.size(), sizeof m_Header.szUserName));
  m_Header.dwFlags = 2;

  // 90 bytes in all: the 80-byte header, the extension words 0xFFFFFFFF and 0 at offset 80, and
  // the 0xFFFF mark at offset 88.
  BYTE head[RECORD_FIRST_FRAME_OFFSET] = {};
  std::memcpy(head, &m_Header, sizeof m_Header);
  const DWORD extension[2] = {0xFFFFFFFF, 0};
  std::memcpy(head + 80, extension, sizeof extension);
  head[88] = 0xFF;
  head[89] = 0xFF;
  m_dwPosition = 0;
  if (!Append(head, sizeof head)) return 0;
  m_dwPosition = RECORD_FIRST_FRAME_OFFSET;
  m_dwFrames = 0;
  // Entry 0 is the first frame's offset, and entry n, set by WriteFrame, is where frame n + 1
  // starts.
  if (m_lpIndex) {
    m_lpIndex[0][0] = m_dwPosition;
    m_lpIndex[0][1] = 0;
  }
  return RECORD_FIRST_FRAME_OFFSET;
}

DWORD RecordFile::WriteFrame(const FrameDescriptor& copy, const BYTE* bytes, DWORD length) {
  if (m_hFile < 0) return 0;
  // A frame with sequence 1 first stores its time stamp in the header. If that write fails, no
  // frame is written.
  if (copy.dwSequence == 1 && !SetFirstTime(copy.dwTimeStamp)) return 0;
  const bool noPicture = copy.dwNoPicture != 0;
  // A frame without picture has no bytes of its own; whatever lies in the buffer is
  // another frame's.
  const DWORD frameBytes = noPicture || !bytes ? 0 : std::min(length, PREALARM_SLOT_SIZE);

  RecordBuilder r(m_lpFrameBuffer.get());
  DWORD mask = RECORD_FIELD_MASK;
  // A placeholder for the mask, filled in by poke32 once every field is in.
  r.put32(0);
  r.put32(copy.dwSequence), mask |= RECORD_FIELD_SEQUENCE;
  r.put32(frameBytes), mask |= RECORD_FIELD_LENGTH;
  r.put16(copy.wWidth), mask |= RECORD_FIELD_WIDTH;
  r.put16(copy.wHeight), mask |= RECORD_FIELD_HEIGHT;
  r.put32(copy.dwTimeStamp), mask |= RECORD_FIELD_TIME;
  r.put8(copy.bChannel), mask |= RECORD_FIELD_CHANNEL;
  r.put8(copy.bReserved17), mask |= RECORD_FIELD_BYTE17;
  r.put8(5), mask |= RECORD_FIELD_FIVE;
  // This is the only optional field, so a record header is 32 bytes with it and 31 without.
  if (noPicture) r.put8(1), mask |= RECORD_FIELD_NO_PICTURE;
  r.put16(RECORD_MAGIC), mask |= RECORD_FIELD_MAGIC;
  // Stores the offset of the 0xFFFF end mark. Twenty-five bytes come before this field, so it
  // stores 29, and the mark lands at 29 after this field and the sum.
  r.put16(static_cast<WORD>(r.size() + 4)), mask |= RECORD_FIELD_END_OFFSET;
  // The sum below covers the mask as well, so the mask must be in place first.
  r.poke32(0, mask);
  r.put16(r.sum());
  r.put16(0xFFFF);
  const DWORD recordBytes = r.size() + frameBytes;
  if (frameBytes > 0) std::memcpy(m_lpFrameBuffer.get() + r.size(), bytes, frameBytes);

  if (!Append(m_lpFrameBuffer.get(), recordBytes)) return 0;
  // The position moves only after the whole record is in the file.
  m_dwPosition += recordBytes;
  ++m_dwFrames;
  // Past 20000 entries, frames are still written but no longer indexed.
  if (m_lpIndex && m_dwFrames < RECORD_INDEX_ENTRIES) {
    m_lpIndex[m_dwFrames][0] = m_dwPosition;
    m_lpIndex[m_dwFrames][1] = 0;
  }
  return recordBytes;
}

int RecordFile::SetFirstTime(DWORD time) {
  m_Header.dwFirstTime = time;
  return WriteHeaderImage() ? 1 : 0;
}

int RecordFile::SetFramesAndLastTime(DWORD frames, DWORD lastTime) {
  m_Header.dwFrames = frames;
  m_Header.dwLastTime = lastTime;
  return WriteHeaderImage() ? 1 : 0;
}

int RecordFile::WriteIndex(DWORD entries) {
  // An entry count above 20000 is cut to the table's size.
  entries = std::min(entries, RECORD_INDEX_ENTRIES);
  // If the index was never allocated, the call fails unless no entries are asked for, in which
  // case only the count is appended.
  if (entries > 0 && (!m_lpIndex || !Append(m_lpIndex.get(), entries * sizeof(DWORD[2])))) return 0;
  m_dwPosition += entries * sizeof(DWORD[2]);
  if (!Append(&entries, sizeof entries)) return 0;
  m_dwPosition += sizeof entries;
  return 1;
}

bool RecordFile::Finish(DWORD frames, DWORD lastTime) {
  if (m_hFile < 0) return false;
  // Each step runs even when an earlier one failed, so the file is always closed.
  const bool counted = SetFramesAndLastTime(frames, lastTime) != 0;
  // Given the frame count, this writes entries 0 to frames − 1, which are the start offsets of the
  // first through the last frame.
  const bool indexed = WriteIndex(frames) != 0;
  errno = 0;
  const bool closed = ::close(m_hFile) == 0;
  if (!closed) NoteFailure(errno);
  // The descriptor is dropped even when close failed, so it is never closed a second time.
  m_hFile = -1;
  return counted && indexed && closed;
}

SYSTEMTIME RecordLocalTime() {
  SYSTEMTIME t = tavix::platform::localTime();
  t.wMilliseconds = 0;
  return t;
}

std::string RecordTimeText(const SYSTEMTIME& t) {
  // The parts run year, month, day, "T", hour, minute and second, with no separators.
  return FormatTwoDigits(t.wYear) + FormatTwoDigits(t.wMonth) + FormatTwoDigits(t.wDay) + "T" + FormatTwoDigits(t.wHour) +
         FormatTwoDigits(t.wMinute) + FormatTwoDigits(t.wSecond);
}

void AddressBytes(std::string_view dotted, BYTE (&address)[4]) { SplitStringToBytes(std::string(dotted), address, "."); }

}  // namespace tavix::stream
