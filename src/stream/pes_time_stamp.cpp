#include "stream/pes_time_stamp.h"

namespace tavix::stream {

namespace {

constexpr BYTE kPtsOnly = 0x2;
constexpr BYTE kPtsAndDts = 0x3;

// A stamp field of five bytes: a 4-bit prefix and bits 32-30, then bits 29-15 and
// 14-0, each group closed by a marker bit. Bit 32 falls outside the result.
DWORD readStamp(std::span<const BYTE> f) {
  return DWORD(f[0] >> 1 & 0x3) << 30 | DWORD(f[1]) << 22 | DWORD(f[2] >> 1) << 15 | DWORD(f[3]) << 7 |
         DWORD(f[4] >> 1);
}

}  // namespace

DWORD ReadPesTimeStamp(std::span<const BYTE> packet) {
  if (packet.size() < 14) return 0;
  if (packet[0] != 0x00 || packet[1] != 0x00 || packet[2] != 0x01) return 0;
  if (packet[3] < 0xE0 || packet[3] > 0xEF) return 0;
  if ((packet[6] >> 6) != 0x2) return 0;
  const BYTE flags = packet[7] >> 6;
  if (flags == kPtsOnly) {
    if ((packet[9] >> 4) != 0x2 || (packet[11] & 1) == 0 || (packet[13] & 1) == 0) return 0;
    return readStamp(packet.subspan(9, 5));
  }
  if (flags == kPtsAndDts) {
    if (packet.size() < 19 || (packet[9] >> 4) != 0x3 || (packet[14] >> 4) != 0x1) return 0;
    return readStamp(packet.subspan(14, 5));
  }
  return 0;
}

}  // namespace tavix::stream
