#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <span>

#include "platform/types.h"

namespace tavix::stream {

constexpr DWORD kRawFrameMagic = 0xADFBCE23;
constexpr std::size_t kRawFileHeaderSize = 80;
constexpr std::size_t kRawFrameRecordSize = 40;

}  // namespace tavix::stream

// Writes stream frames to a raw stream file: an 80-byte header (frame count, a zero
// word, the last frame's time in seconds) and each frame's bytes between two copies of
// its 40-byte record. The file is made with the first frame; a taken name gets a
// numbered suffix. The header is brought up to date every 10 frames and at the end.
class CRawStreamFileWriter {
 public:
  CRawStreamFileWriter(std::filesystem::path fileName, DWORD number1, DWORD number2);
  CRawStreamFileWriter(const CRawStreamFileWriter&) = delete;
  CRawStreamFileWriter& operator=(const CRawStreamFileWriter&) = delete;
  virtual ~CRawStreamFileWriter();

  // 1 when the frame was written; 0 when the file cannot be made or a write fails,
  // after which the writer writes nothing more.
  BOOL WriteFrame(std::span<const BYTE> bytes, BYTE arg1, BYTE arg2, BYTE arg3, DWORD timeStampMs,
                  const std::array<DWORD, 4>& values);
  // Stamps the frame with the steady clock and the local date and time.
  BOOL WriteFrame(std::span<const BYTE> bytes, BYTE arg1, BYTE arg2);

  const std::filesystem::path& fileName() const { return m_FileName; }
  DWORD frameCount() const { return m_dwFrameCount; }
  DWORD number1() const { return m_dwNumber1; }
  DWORD number2() const { return m_dwNumber2; }

 private:
  using Record = std::array<BYTE, tavix::stream::kRawFrameRecordSize>;

  BOOL Write(std::span<const BYTE> bytes, const Record& record, DWORD timeStampMs);
  bool OpenFile();
  bool WriteHeader();

  std::array<BYTE, tavix::stream::kRawFileHeaderSize> m_Header{};
  std::FILE* m_File = nullptr;
  DWORD m_dwFrameCount = 0;
  DWORD m_dwNumber1;
  DWORD m_dwNumber2;
  std::filesystem::path m_FileName;
  bool m_bFailed = false;
};
