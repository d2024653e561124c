/*
 * Finds the format fields and sample bytes of an in-memory WAVE image without copying. The chunk
 * after the 12-byte header is read as the format chunk. Later chunks are walked until one whose id
 * is data in any letter case.
 */
#include "stream/wave_file.h"

#include <algorithm>
#include <cctype>

namespace tavix::stream {

namespace {

constexpr std::size_t kRiffHeader = 12;
constexpr std::size_t kWaveChunkHeader = 8;
constexpr std::size_t kFormatFields = 16;

WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
DWORD Le32(const BYTE* p) { return Le16(p) | static_cast<DWORD>(Le16(p + 2)) << 16; }

bool IsDataId(const BYTE* id) {
  constexpr char kData[] = "data";
  for (int i = 0; i < 4; ++i)
    if (std::tolower(id[i]) != kData[i]) return false;
  return true;
}

}  // namespace

bool ParseWave(std::span<const BYTE> image, WaveFormat& format, std::span<const BYTE>& samples) {
  const std::size_t size = image.size();
  std::size_t at = kRiffHeader;
  // At least 20 bytes are needed to reach the format chunk's size word, which sits 4 bytes into
  // its header.
  if (size < at + kWaveChunkHeader) return false;
  const std::size_t formatSize = Le32(image.data() + at + 4);
  // The format chunk must hold the 16 fixed fields and fit in what remains, so the reads below
  // stay in bounds.
  if (formatSize < kFormatFields || formatSize > size - at - kWaveChunkHeader) return false;
  const BYTE* f = image.data() + at + kWaveChunkHeader;
  format = WaveFormat{Le16(f), Le16(f + 2), Le32(f + 4), Le32(f + 8), Le16(f + 12), Le16(f + 14), 0};

  // Chunks are padded to an even size.
  at += kWaveChunkHeader + formatSize + (formatSize & 1);
  // A padding byte can carry at past size, so at is checked before the subtraction.
  while (at <= size && size - at >= kWaveChunkHeader) {
    const BYTE* chunk = image.data() + at;
    const std::size_t chunkSize = Le32(chunk + 4);
    const std::size_t present = size - at - kWaveChunkHeader;
    if (IsDataId(chunk)) {
      std::size_t length = std::min(chunkSize, present);
      // With nBlockAlign 4, a 10-byte data chunk is trimmed to 8 bytes; a chunk shorter than one
      // block fails.
      if (format.nBlockAlign > 0) length -= length % format.nBlockAlign;
      if (length == 0) return false;
      samples = image.subspan(at + kWaveChunkHeader, length);
      return true;
    }
    if (chunkSize > present) return false;
    at += kWaveChunkHeader + chunkSize + (chunkSize & 1);
  }
  return false;
}

}  // namespace tavix::stream
