/*
 * Writes an AVI 1.0 file with one video stream by appending only. The header block goes out with
 * provisional sizes on the first frame, frames follow as "00dc" chunks inside the "movi" list, and
 * their index entries are kept in memory. close appends the "idx1" index, then seeks to the start
 * and rewrites the header with the final sizes and counts. The header's length depends only on the
 * stream name, so the rewrite never moves the frames. Calls go create, createStream, setFormat,
 * writeFrame, then close or discard, and failed_ latches any write error so later frames are
 * refused.
 */
#include "stream/avi_file.h"

#include <algorithm>
#include <system_error>

namespace tavix::stream {
namespace {

// AVI 1.0 readers take RIFF sizes as signed 32-bit values.
constexpr std::uint64_t kMaxFileBytes = 0x7FFFFFFF;
// This is the main header's has-index flag, and the next constant is the index entry's key-frame
// flag.
constexpr DWORD kAvifHasIndex = 0x10;
constexpr DWORD kAviifKeyFrame = 0x10;
// A chunk header is a four-character code plus a 32-bit size, and a list header adds the list
// type.
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kListHeader = 12;
// Each index entry holds a chunk id, flags, an offset and a size, four 32-bit fields in all.
constexpr std::size_t kIndexEntrySize = 16;

class ByteWriter {
 public:
  // Every value is written little-endian, as RIFF requires.
  void fourCc(const char (&code)[5]) { u32(MakeFourCc(code)); }
  void u32(DWORD v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  void u16(WORD v) {
    bytes.push_back(static_cast<BYTE>(v));
    bytes.push_back(static_cast<BYTE>(v >> 8));
  }
  std::vector<BYTE> bytes;
};

// RIFF chunk bodies are padded to an even length, so 7 becomes 8.
std::size_t padded(std::size_t size) { return size + (size & 1); }

}  // namespace

AviFile::~AviFile() { close(); }

bool AviFile::create(const std::filesystem::path& path) {
  if (file_ != nullptr) return false;
  // "x": never replace a file that appeared under this name meanwhile.
  file_ = std::fopen(path.c_str(), "wbx");
  if (file_ == nullptr) return false;
  path_ = path;
  // Resets all per-file state so the same object can write a new file after close.
  streamCreated_ = formatSet_ = failed_ = false;
  index_.clear();
  headerSize_ = 0;
  moviBytes_ = 0;
  largestChunk_ = 0;
  return true;
}

bool AviFile::createStream(const AviStreamInfo& info) {
  if (file_ == nullptr || streamCreated_) return false;
  info_ = info;
  streamCreated_ = true;
  return true;
}

bool AviFile::setFormat(const BitmapInfoHeader& format) {
  // The format is fixed once the header is on disk with frames behind it.
  if (!streamCreated_ || headerSize_ != 0) return false;
  format_ = format;
  formatSet_ = true;
  return true;
}

std::vector<BYTE> AviFile::headerBytes(DWORD riffSize, DWORD moviSize) const {
  // The name is stored with its terminating NUL and padded to even, so "Video Stream" (12 chars)
  // takes 13 bytes padded to 14.
  const std::size_t nameSize = padded(info_.name.size() + 1);
  // The strl list counts its type plus the strh (56), strf (40) and strn chunks with their
  // headers. hdrl adds only 8 for the strl list header because strlSize already includes its type.
  const std::size_t strlSize = 4 + (kChunkHeader + 56) + (kChunkHeader + 40) + (kChunkHeader + nameSize);
  const std::size_t hdrlSize = 4 + (kChunkHeader + 56) + (kListHeader - 4 + strlSize);
  const DWORD frames = frameCount();
  // The buffer size is at least the largest chunk written so far, and on the first header write it
  // is just the suggested size.
  const DWORD bufferSize = std::max(info_.dwSuggestedBufferSize, largestChunk_);
  // Computes microseconds per frame as 1000000 × scale / rate, so scale 100 and rate 2500 give
  // 40000. A rate of 0 yields 0 instead of dividing.
  const auto microSecondsPerFrame =
      info_.dwRate == 0 ? 0 : static_cast<DWORD>(std::uint64_t{1000000} * info_.dwScale / info_.dwRate);

  ByteWriter w;
  w.fourCc("RIFF");
  w.u32(riffSize);
  w.fourCc("AVI ");
  w.fourCc("LIST");
  w.u32(static_cast<DWORD>(hdrlSize));
  w.fourCc("hdrl");
  w.fourCc("avih");
  w.u32(56);
  w.u32(microSecondsPerFrame);
  w.u32(0);  // max bytes per second
  w.u32(0);  // padding granularity
  w.u32(kAvifHasIndex);
  w.u32(frames);
  w.u32(0);  // initial frames
  w.u32(1);  // streams
  w.u32(bufferSize);
  w.u32(static_cast<DWORD>(format_.biWidth));
  // The main header takes the absolute height, while strf keeps the signed value.
  w.u32(static_cast<DWORD>(format_.biHeight < 0 ? -format_.biHeight : format_.biHeight));
  for (int i = 0; i < 4; ++i) w.u32(0);
  w.fourCc("LIST");
  w.u32(static_cast<DWORD>(strlSize));
  w.fourCc("strl");
  w.fourCc("strh");
  w.u32(56);
  w.u32(info_.fccType);
  w.u32(info_.fccHandler);
  w.u32(info_.dwFlags);
  w.u16(0);  // priority
  w.u16(0);  // language
  w.u32(0);  // initial frames
  w.u32(info_.dwScale);
  w.u32(info_.dwRate);
  w.u32(0);  // start
  w.u32(frames);
  w.u32(bufferSize);
  w.u32(static_cast<DWORD>(info_.dwQuality));
  w.u32(0);  // sample size: frames vary in size
  w.u16(0);
  w.u16(0);
  // The frame rectangle's left and top are 0, and its right and bottom hold the frame size cut to
  // 16 bits.
  w.u16(static_cast<WORD>(info_.frameWidth));
  w.u16(static_cast<WORD>(info_.frameHeight));
  w.fourCc("strf");
  w.u32(40);
  w.u32(40);
  w.u32(static_cast<DWORD>(format_.biWidth));
  w.u32(static_cast<DWORD>(format_.biHeight));
  w.u16(format_.biPlanes);
  w.u16(format_.biBitCount);
  w.u32(format_.biCompression);
  w.u32(format_.biSizeImage);
  for (int i = 0; i < 4; ++i) w.u32(0);  // resolution and colour counts
  w.fourCc("strn");
  // The strn size counts the NUL but not the pad byte, and the resize writes both as zeros.
  w.u32(static_cast<DWORD>(info_.name.size() + 1));
  w.bytes.insert(w.bytes.end(), info_.name.begin(), info_.name.end());
  w.bytes.resize(w.bytes.size() + nameSize - info_.name.size(), 0);
  w.fourCc("LIST");
  // The movi size covers the "movi" type plus every frame chunk.
  w.u32(moviSize);
  w.fourCc("movi");
  return std::move(w.bytes);
}

bool AviFile::writeHeaders(DWORD riffSize, DWORD moviSize) {
  const auto bytes = headerBytes(riffSize, moviSize);
  // Always rewrites from offset 0, and headerSize_ tells writeFrame and close where the frame data
  // begins.
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
    return false;
  }
  headerSize_ = bytes.size();
  return true;
}

bool AviFile::writeFrame(std::span<const BYTE> data, bool keyFrame) {
  if (file_ == nullptr || !formatSet_ || failed_) return false;
  // Header sizes stay as written here; close() rewrites them with the final counts.
  if (headerSize_ == 0 && !writeHeaders(0, 4)) return false;
  const std::uint64_t chunk = kChunkHeader + padded(data.size());
  // Estimates the file's size after this frame, counting the idx1 header and every index entry
  // including this one, which must stay within kMaxFileBytes. A refusal here leaves failed_ unset,
  // so the file can still be closed normally.
  const std::uint64_t after = headerSize_ + moviBytes_ + chunk + kChunkHeader + kIndexEntrySize * (index_.size() + 1);
  if (after > kMaxFileBytes) return false;

  ByteWriter w;
  w.fourCc("00dc");
  w.u32(static_cast<DWORD>(data.size()));
  const BYTE pad = 0;
  if (std::fseek(file_, 0, SEEK_END) != 0 || std::fwrite(w.bytes.data(), 1, w.bytes.size(), file_) != w.bytes.size() ||
      std::fwrite(data.data(), 1, data.size(), file_) != data.size() ||
      ((data.size() & 1) != 0 && std::fwrite(&pad, 1, 1, file_) != 1)) {
    failed_ = true;
    return false;
  }
  // The offset counts from the "movi" type, 4 bytes plus all earlier chunks, and points at this
  // chunk's header. The size is unpadded.
  index_.push_back({keyFrame ? kAviifKeyFrame : 0, static_cast<DWORD>(4 + moviBytes_), static_cast<DWORD>(data.size())});
  moviBytes_ += chunk;
  largestChunk_ = std::max(largestChunk_, static_cast<DWORD>(data.size()));
  return true;
}

bool AviFile::close() {
  if (file_ == nullptr) return true;
  bool ok = !failed_;
  // A file with no frames still gets a header, so it closes as an AVI with zero frames.
  if (ok && headerSize_ == 0) ok = writeHeaders(0, 4);
  if (ok) {
    ByteWriter w;
    w.fourCc("idx1");
    w.u32(static_cast<DWORD>(kIndexEntrySize * index_.size()));
    for (const auto& e : index_) {
      w.fourCc("00dc");
      w.u32(e.flags);
      w.u32(e.offset);
      w.u32(e.size);
    }
    // The RIFF size excludes the 8 bytes of "RIFF" and its size field.
    const std::uint64_t fileSize = headerSize_ + moviBytes_ + w.bytes.size();
    ok = std::fseek(file_, 0, SEEK_END) == 0 && std::fwrite(w.bytes.data(), 1, w.bytes.size(), file_) == w.bytes.size() &&
         writeHeaders(static_cast<DWORD>(fileSize - 8), static_cast<DWORD>(4 + moviBytes_));
  }
  // Closes the handle even after a failure and folds the fclose result into the return value.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

void AviFile::discard() {
  // Removes the file even if close already succeeded, and clearing path_ makes a second discard do
  // nothing.
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
  path_.clear();
}

}  // namespace tavix::stream
