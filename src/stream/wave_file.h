#pragma once

#include <cstddef>
#include <span>

#include "platform/types.h"

namespace tavix::stream {

// The format fields of a wave file's format chunk.
struct WaveFormat {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
};

// Finds the format and the samples of a RIFF/WAVE file image. After the 12-byte RIFF
// header the first chunk is the format chunk, whatever its id; the samples are the body
// of the first later chunk whose id is "data" in any letter case. Every chunk must lie
// inside the image (a data chunk that runs past the end keeps the bytes present), and
// the samples are cut to whole sample frames. False when the image has no format chunk
// of at least 16 bytes, or no data chunk with a whole sample frame in it.
bool ParseWave(std::span<const BYTE> image, WaveFormat& format, std::span<const BYTE>& samples);

}  // namespace tavix::stream
