#pragma once

#include <memory>
#include <span>

#include "platform/types.h"
#include "stream/avi_file.h"

namespace tavix::stream {

// Compression options of a video stream.
struct AviCompressOptions {
  DWORD fccType = MakeFourCc("vids");
  DWORD fccHandler = 0;
  DWORD dwKeyFrameEvery = 0;  // 0: every frame is a key frame
  DWORD dwQuality = 0;
  DWORD dwBytesPerSecond = 0;
  DWORD dwFlags = 0;
};

// The handler the MPEG-4 compressor answers to, in either letter case.
constexpr DWORD kMpeg4Handler = MakeFourCc("MPG4");
// What the stream is marked as in the file: MPEG-4 Part 2. ("MPG4" in an AVI file
// names Microsoft's older MPEG-4 variant, which readers decode differently.)
constexpr DWORD kMpeg4FileCodec = MakeFourCc("FMP4");

// Compresses bottom-up 24- or 32-bit BGR pictures with the MPEG-4 Part 2 encoder and
// writes them as the frames of an AviFile's stream.
class AviCompressedStream {
 public:
  AviCompressedStream();
  AviCompressedStream(const AviCompressedStream&) = delete;
  AviCompressedStream& operator=(const AviCompressedStream&) = delete;
  ~AviCompressedStream();

  // Creates the stream in `file`, to be compressed with `options`; false when the
  // handler names no compressor we have.
  bool open(AviFile& file, const AviStreamInfo& info, const AviCompressOptions& options);
  // Sets the pictures' format and starts the encoder.
  bool setFormat(const BitmapInfoHeader& input);
  // Compresses one picture (rows `stride` bytes apart, bottom row first, of the format's
  // size and `bitsPerPixel` 24 or 32) and writes what the encoder gives.
  bool write(std::span<const BYTE> pixels, std::size_t stride, WORD bitsPerPixel);
  // Writes what the encoder still holds and stops it.
  bool finish();

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace tavix::stream
