#pragma once

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace tavix::stream {

constexpr DWORD MakeFourCc(const char (&code)[5]) {
  return DWORD(BYTE(code[0])) | DWORD(BYTE(code[1])) << 8 | DWORD(BYTE(code[2])) << 16 | DWORD(BYTE(code[3])) << 24;
}

// The stream header keeps the frame rectangle in 16-bit fields.
constexpr LONG kMaxAviFrameSide = 32767;

// The stream header of a video stream.
struct AviStreamInfo {
  DWORD fccType = MakeFourCc("vids");
  DWORD fccHandler = 0;
  DWORD dwFlags = 0;
  DWORD dwScale = 1;
  DWORD dwRate = 1;
  DWORD dwSuggestedBufferSize = 0;
  LONG dwQuality = -1;
  LONG frameWidth = 0;
  LONG frameHeight = 0;
  std::string name;
};

// The picture format of a video stream (a BITMAPINFOHEADER).
struct BitmapInfoHeader {
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
};

// Writes an AVI (RIFF) file with one video stream: headers, the frames as "00dc"
// chunks and an index. The headers are final once the file is closed.
class AviFile {
 public:
  AviFile() = default;
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;
  ~AviFile();

  // Creates a new file; false when the name is taken or the file cannot be made.
  bool create(const std::filesystem::path& path);
  bool createStream(const AviStreamInfo& info);
  bool setFormat(const BitmapInfoHeader& format);
  // Appends the next frame; false after a failed write or when the file would outgrow
  // what AVI readers accept.
  bool writeFrame(std::span<const BYTE> data, bool keyFrame);
  // Writes the index and the final headers and closes the file; false when any write
  // of the file failed. Does nothing for a file that is not open.
  bool close();
  // Removes the file this object made last, unfinished if it is still open: a file whose start
  // failed holds no picture and opens in no player.
  void discard();

  bool isOpen() const { return file_ != nullptr; }
  DWORD frameCount() const { return static_cast<DWORD>(index_.size()); }

 private:
  struct IndexEntry {
    DWORD flags;
    DWORD offset;
    DWORD size;
  };

  std::vector<BYTE> headerBytes(DWORD riffSize, DWORD moviSize) const;
  bool writeHeaders(DWORD riffSize, DWORD moviSize);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  bool streamCreated_ = false;
  bool formatSet_ = false;
  bool failed_ = false;
  AviStreamInfo info_;
  BitmapInfoHeader format_;
  std::vector<IndexEntry> index_;
  std::size_t headerSize_ = 0;
  std::uint64_t moviBytes_ = 0;  // after the "movi" list type
  DWORD largestChunk_ = 0;
};

}  // namespace tavix::stream
