/*
 * Builds a raw stream file frame by frame. Each write fills a 40-byte record: the frame count,
 * time stamp, length and magic in little-endian order, then the caller's bytes. That record is
 * written both before and after the frame bytes, and the 80-byte header's count and last time are
 * kept up to date in memory. The file is opened with the first frame, and the header is rewritten
 * at offset 0 every tenth frame and from the destructor. Any failure sets a flag after which every
 * later write returns 0.
 */
#include "stream/raw_stream_writer.h"

#include <limits>

#include "platform/clock.h"
#include "platform/local_time.h"
#include "stream/unique_file_path.h"

using tavix::stream::kRawFrameMagic;

namespace {

constexpr DWORD kHeaderEvery = 10;

void putDword(BYTE* at, DWORD v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(v >> (8 * i));
}

void putWord(BYTE* at, WORD v) {
  at[0] = static_cast<BYTE>(v);
  at[1] = static_cast<BYTE>(v >> 8);
}

}  // namespace

CRawStreamFileWriter::CRawStreamFileWriter(std::filesystem::path fileName, DWORD number1, DWORD number2)
    : m_dwNumber1(number1), m_dwNumber2(number2), m_FileName(std::move(fileName)) {}

CRawStreamFileWriter::~CRawStreamFileWriter() {
  if (m_File == nullptr) return;
  // Brings the header up to date for the frames written since the last tenth.
  WriteHeader();
  std::fclose(m_File);
}

BOOL CRawStreamFileWriter::WriteFrame(std::span<const BYTE> bytes, BYTE arg1, BYTE arg2, BYTE arg3,
                                      DWORD timeStampMs, const std::array<DWORD, 4>& values) {
  Record record{};
  record[16] = arg1;
  record[17] = arg2;
  record[18] = arg3;
  // Record bytes 24–39 hold the four values, each little-endian.
  for (std::size_t i = 0; i < values.size(); ++i) putDword(&record[24 + 4 * i], values[i]);
  return Write(bytes, record, timeStampMs);
}

BOOL CRawStreamFileWriter::WriteFrame(std::span<const BYTE> bytes, BYTE arg1, BYTE arg2) {
  Record record{};
  record[16] = arg1;
  record[17] = arg2;
  const SYSTEMTIME st = tavix::platform::localTime();
  const WORD fields[8] = {st.wYear, st.wMonth,  st.wDayOfWeek, st.wDay,
                          st.wHour, st.wMinute, st.wSecond,    st.wMilliseconds};
  // The same bytes 24–39 hold the eight date and time words here, two bytes each.
  for (std::size_t i = 0; i < 8; ++i) putWord(&record[24 + 2 * i], fields[i]);
  // The steady clock is cut to 32 bits, so it wraps after about 49.7 days.
  return Write(bytes, record, static_cast<DWORD>(tavix::platform::steadyMs()));
}

BOOL CRawStreamFileWriter::Write(std::span<const BYTE> bytes, const Record& filled, DWORD timeStampMs) {
  // A frame longer than a DWORD could not be stated in the record's length field.
  if (m_bFailed || bytes.size() > std::numeric_limits<DWORD>::max()) return 0;
  if (m_File == nullptr && !OpenFile()) {
    m_bFailed = true;
    return 0;
  }
  Record record = filled;
  putDword(&record[0], m_dwFrameCount);
  putDword(&record[4], timeStampMs);
  putDword(&record[8], static_cast<DWORD>(bytes.size()));
  putDword(&record[12], kRawFrameMagic);
  ++m_dwFrameCount;
  // The header takes the count including this frame. After the tenth frame it reads 10, and the
  // rewrite below fires.
  putDword(&m_Header[0], m_dwFrameCount);
  // Whole seconds of this frame's time stamp; for example, 12345 ms stores 12.
  putDword(&m_Header[8], timeStampMs / 1000);

  bool ok = std::fwrite(record.data(), 1, record.size(), m_File) == record.size() &&
            std::fwrite(bytes.data(), 1, bytes.size(), m_File) == bytes.size() &&
            std::fwrite(record.data(), 1, record.size(), m_File) == record.size();
  // WriteHeader seeks to offset 0, so the position must be moved back to the end before the next
  // frame is written.
  if (ok && m_dwFrameCount % kHeaderEvery == 0) ok = WriteHeader() && std::fseek(m_File, 0, SEEK_END) == 0;
  if (!ok) {
    m_bFailed = true;
    return 0;
  }
  return 1;
}

bool CRawStreamFileWriter::OpenFile() {
  // This may change the stored name to one with a numbered suffix, and fileName() then reports the
  // new name.
  m_FileName = tavix::stream::UniqueFilePath(m_FileName);
  // The "x" mode makes fopen fail when the file already exists, so a file made after the name was
  // chosen is never overwritten.
  m_File = std::fopen(m_FileName.c_str(), "wbx");
  // The header goes first, so that rewriting it never touches a frame.
  return m_File != nullptr && WriteHeader();
}

bool CRawStreamFileWriter::WriteHeader() {
  return std::fseek(m_File, 0, SEEK_SET) == 0 &&
         std::fwrite(m_Header.data(), 1, m_Header.size(), m_File) == m_Header.size() && std::fflush(m_File) == 0;
}
