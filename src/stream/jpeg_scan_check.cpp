#include "stream/jpeg_scan_check.h"

namespace tavix::stream {

namespace {

constexpr BYTE kMarker = 0xFF;
constexpr BYTE kStartOfScan = 0xDA;
constexpr BYTE kEndOfImage = 0xD9;

bool IsProgressiveFrame(BYTE marker) { return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE; }

// Markers that stand alone, without a length: start and end of image, the restarts and TEM.
bool HasNoLength(BYTE marker) { return marker == 0xD8 || marker == kEndOfImage || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01; }

// Where the marker after the entropy-coded data at `at` starts: stuffed zeros and
// restarts belong to the data.
std::size_t SkipEntropyData(const BYTE* jpeg, std::size_t length, std::size_t at) {
  for (; at + 1 < length; ++at) {
    if (jpeg[at] != kMarker) continue;
    const BYTE next = jpeg[at + 1];
    if (next != 0x00 && next != kMarker && !(next >= 0xD0 && next <= 0xD7)) return at;
  }
  return length;
}

}  // namespace

bool IsSequentialJpeg(const BYTE* jpeg, std::size_t length) {
  if (!jpeg || length < 2 || jpeg[0] != kMarker || jpeg[1] != 0xD8) return true;
  int scans = 0;
  std::size_t at = 2;
  while (at + 1 < length) {
    if (jpeg[at] != kMarker) return true;  // damaged: the decoder says so
    const BYTE marker = jpeg[at + 1];
    if (marker == kMarker) {  // fill byte before a marker
      ++at;
      continue;
    }
    at += 2;
    if (marker == kEndOfImage) return true;
    if (HasNoLength(marker)) continue;
    if (IsProgressiveFrame(marker)) return false;
    if (at + 1 >= length) return true;
    const std::size_t segment = (std::size_t{jpeg[at]} << 8) | jpeg[at + 1];
    if (segment < 2) return true;
    at += segment;
    if (marker == kStartOfScan) {
      if (++scans > kMaxSequentialScans) return false;
      at = SkipEntropyData(jpeg, length, at);
    }
  }
  return true;
}

}  // namespace tavix::stream
