#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "platform/types.h"
#include "stream/frame_ring.h"

constexpr DWORD RECORD_INDEX_ENTRIES = 20000;
constexpr DWORD RECORD_ROLLOVER_FRAMES = 6000;
constexpr WORD RECORD_MAGIC = 0x514E;

namespace tavix::stream {

// The 80-byte header, its 8-byte extension and the 0xFFFF mark before the first frame.
constexpr DWORD RECORD_FIRST_FRAME_OFFSET = 90;
constexpr BYTE RECORD_KIND_MANUAL = 0;
constexpr BYTE RECORD_KIND_ALARM = 1;

}  // namespace tavix::stream

// The head of a record file (".lmr"), as it lies at offset 0.
struct RecordFileHeader {
  WORD wMagic = 0;
  WORD wHeaderLength = 0;
  char szDevice[4] = {};
  BYTE bReserved8[16] = {};
  SYSTEMTIME stCreated;
  DWORD dwFirstTime = 0;
  DWORD dwLastTime = 0;
  DWORD dwFrames = 0;
  BYTE bAddress[4] = {};
  WORD wVersion = 0;
  BYTE bReserved58 = 0;
  BYTE bKind = 0;
  char szUserName[16] = {};
  DWORD dwFlags = 0;
};
static_assert(sizeof(RecordFileHeader) == 80);
static_assert(offsetof(RecordFileHeader, stCreated) == 24 && offsetof(RecordFileHeader, bAddress) == 52 &&
              offsetof(RecordFileHeader, bKind) == 59 && offsetof(RecordFileHeader, dwFlags) == 76);

namespace tavix::stream {

// Mask bits of the frame-record fields.
constexpr DWORD RECORD_FIELD_MASK = 0x80000000;
constexpr DWORD RECORD_FIELD_SEQUENCE = 0x1;
constexpr DWORD RECORD_FIELD_LENGTH = 0x2;
constexpr DWORD RECORD_FIELD_WIDTH = 0x4;
constexpr DWORD RECORD_FIELD_HEIGHT = 0x8;
constexpr DWORD RECORD_FIELD_TIME = 0x10;
constexpr DWORD RECORD_FIELD_CHANNEL = 0x20;
constexpr DWORD RECORD_FIELD_BYTE17 = 0x40;
constexpr DWORD RECORD_FIELD_FIVE = 0x80;
constexpr DWORD RECORD_FIELD_NO_PICTURE = 0x800;
constexpr DWORD RECORD_FIELD_MAGIC = 0x20000000;
constexpr DWORD RECORD_FIELD_END_OFFSET = 0x40000000;

// One open record file with its frame index: the header, the frame records and, when
// the file is finished, the index. Every write is checked; a failed frame write cuts
// the file back to the last whole frame.
class RecordFile {
 public:
  RecordFile();
  ~RecordFile() { Close(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Creates folder + base + ".lmr", or base + "_1", "_2", ... when the name is taken:
  // a new recording never replaces an existing file. When it fails, RefusedPath() and
  // RefusedError() tell why.
  bool Create(const std::string& folder, const std::string& base);
  bool IsOpen() const { return m_hFile >= 0; }
  const std::string& Path() const { return m_strPath; }
  // The name the last failed Create could not make, and the system's reason (errno).
  const std::string& RefusedPath() const { return m_strRefusedPath; }
  int RefusedError() const { return m_iRefusedError; }
  // The system's reason (errno) for the first failed write or close of the file the last
  // Create made, or for that Create's failure; 0 when none failed.
  int FailureError() const { return m_iFailureError; }

  int AllocateIndex();
  int FreeIndex();
  void ZeroIndex();

  // Writes header, extension and end mark; 90, or 0 when the write failed.
  int WriteFileHeader(BYTE kind, std::string_view userName, const BYTE (&address)[4]);
  // Writes one frame record and enters it in the index; the bytes written, or 0 when
  // the write failed (nothing of the record stays in the file then).
  DWORD WriteFrame(const FrameDescriptor& copy, const BYTE* bytes, DWORD length);
  int SetFirstTime(DWORD time);
  int SetFramesAndLastTime(DWORD frames, DWORD lastTime);
  // Appends the first `entries` index entries and their count.
  int WriteIndex(DWORD entries);
  // Stores the counts, appends the index and closes; false when any of it failed.
  bool Finish(DWORD frames, DWORD lastTime);
  void Close();

  DWORD Position() const { return m_dwPosition; }
  DWORD Frames() const { return m_dwFrames; }
  // Where a resumed recording goes on: the frames already in the file.
  void SetFrames(DWORD frames) { m_dwFrames = frames; }
  const RecordFileHeader& Header() const { return m_Header; }

 private:
  bool WriteHeaderImage();
  bool Append(const void* data, std::size_t size);
  // Keeps the first reason a write of this file failed for.
  void NoteFailure(int error);

  // Read by the threads that ask whether a recording has a file.
  std::atomic<int> m_hFile{-1};
  std::string m_strPath;
  std::string m_strRefusedPath;
  int m_iRefusedError = 0;
  int m_iFailureError = 0;
  RecordFileHeader m_Header;
  DWORD m_dwPosition = 0;
  DWORD m_dwFrames = 0;
  std::unique_ptr<BYTE[]> m_lpFrameBuffer;
  std::unique_ptr<DWORD[][2]> m_lpIndex;
};

// The positioned write every record file (and every schedule file) makes, the system's own unless
// replaced: tests put in one that fails as a full disk does, which no test can fill for real, or
// one as slow as a slow disk.
using RecordWriteCall = tavix::platform::PositionedWrite;
// Puts `call` in place and returns the call it replaced.
RecordWriteCall ReplaceRecordWriteCall(RecordWriteCall call);
// Writes every byte at `offset` of a record file through that call; false when a write failed.
bool WriteRecordFileAt(int fd, std::span<const std::byte> bytes, off_t offset);

// The call that makes each new record file, the system's own open unless replaced: tests put in one
// that acts while a long recording has finished its full file and not yet made the next, a moment
// no test can meet for real.
using RecordCreateCall = int (*)(const char* path, int flags, mode_t mode);
// Puts `call` in place and returns the call it replaced.
RecordCreateCall ReplaceRecordCreateCall(RecordCreateCall call);

// Creates folder + base + extension for reading and writing, or base + "_1", "_2", ...
// when the name is taken; the descriptor and the path, or -1 with `path` the name the
// system refused and `error` (when given) its errno.
int CreateNewRecordFile(const std::string& folder, const std::string& base, std::string_view extension,
                        std::string& path, int* error = nullptr);

// The PC's local time with the day of the week filled and milliseconds 0.
SYSTEMTIME RecordLocalTime();
// YYMMDD "T" hhmmss, as record file names carry it.
std::string RecordTimeText(const SYSTEMTIME& t);
// Dotted IPv4 text as four bytes in text order (zeros where the text has no part).
void AddressBytes(std::string_view dotted, BYTE (&address)[4]);

}  // namespace tavix::stream
