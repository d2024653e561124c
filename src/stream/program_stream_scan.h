#pragma once

#include <cstddef>

#include "platform/types.h"

namespace tavix::stream {

// What a scan of MPEG program-stream bytes found.
struct ProgramStreamScan {
  DWORD timeStamp = 0;   // low 32 bits of the last presentation or decoding time stamp
  DWORD reserved[3] = {};
  DWORD pictureType = 0;  // of the first MPEG-4 picture: 1 I, 2 P, 3 B, 4 S
};

// Walks the bytes for start codes. Returns bit 0 when a time stamp was read (audio or
// video packet with a time stamp) and bit 3 when an MPEG-4 picture start was reached,
// where the scan stops.
int ScanProgramStream(const BYTE* data, std::size_t length, ProgramStreamScan* out);

}  // namespace tavix::stream
