#pragma once

#include <array>
#include <filesystem>
#include <span>

#include "platform/types.h"
#include "stream/avi_compressed_stream.h"
#include "stream/avi_file.h"
#include "stream/dib_bitmap.h"

namespace tavix::stream {

// Results of the AVI writers' append operations.
constexpr LONG kAviAppendOk = 0;
constexpr LONG kAviAppendFailed = static_cast<LONG>(0x80004005);

}  // namespace tavix::stream

// Writes pictures as an MPEG-4 compressed AVI file at one frame per second. The first
// picture fixes the stream's size; the file is finished when the writer is destroyed.
// A file that cannot be started is reported to the user with a message box.
class CAviFileWriter {
 public:
  enum State { kClosed = 0, kNotStarted = 1, kWriting = 2 };

  // A taken file name gets a numbered suffix when the file is made.
  explicit CAviFileWriter(std::filesystem::path fileName);
  CAviFileWriter(const CAviFileWriter&) = delete;
  CAviFileWriter& operator=(const CAviFileWriter&) = delete;
  ~CAviFileWriter();

  LONG AppendBitmap(const tavix::stream::DibBitmap& bitmap);
  // `pixels`: bottom-up rows of exactly width × bits / 8 bytes.
  LONG AppendRaw(int width, int height, std::span<const BYTE> pixels, int bitsPerPixel);

  State state() const { return m_State; }
  const std::filesystem::path& fileName() const { return m_FileName; }
  DWORD framesWritten() const { return m_dwFrames; }

 private:
  // One picture as the operations take it.
  struct Picture {
    LONG width;
    LONG height;
    WORD bitsPerPixel;
    std::span<const BYTE> pixels;
    std::size_t stride;
  };
  using Operation = LONG (CAviFileWriter::*)(const Picture&);

  LONG Append(const std::array<Operation, 3>& operations, const Picture& picture);
  LONG Fail(const Picture& picture);
  LONG StartBitmap(const Picture& picture);
  LONG StartRaw(const Picture& picture);
  LONG Start(const Picture& picture, DWORD imageSize);
  LONG WriteFrame(const Picture& picture);
  void Close();

  // By state: fail, start the file with the first frame, write a frame.
  static const std::array<Operation, 3> kAppendBitmap;
  static const std::array<Operation, 3> kAppendRaw;

  State m_State = kNotStarted;
  std::filesystem::path m_FileName;
  tavix::stream::AviFile m_File;
  tavix::stream::AviCompressedStream m_Compressed;
  tavix::stream::BitmapInfoHeader m_Header;
  DWORD m_dwFrames = 0;
};
