/*
 * Scans program-stream bytes through a rolling four-byte window for 00 00 01 start codes. It reads
 * the time stamp of each audio or video packet header it meets and stops at the first MPEG-4
 * picture start.
 */
#include "stream/program_stream_scan.h"

namespace tavix::stream {

namespace {

constexpr BYTE kVopStart = 0xB6;
constexpr BYTE kFirstStreamId = 0xC0;
constexpr BYTE kLastStreamId = 0xEF;
constexpr int kFoundTimeStamp = 1;
constexpr int kFoundPicture = 8;

// The low 32 bits of a 33-bit stamp spread over five bytes with marker bits.
DWORD UnpackTimeStamp(const BYTE* p) {
  return static_cast<DWORD>((p[0] >> 1) & 0x3) << 30 | static_cast<DWORD>(p[1]) << 22 |
         static_cast<DWORD>(p[2] >> 1) << 15 | static_cast<DWORD>(p[3]) << 7 | static_cast<DWORD>(p[4] >> 1);
}

}  // namespace

int ScanProgramStream(const BYTE* data, std::size_t length, ProgramStreamScan* out) {
  *out = ProgramStreamScan{};
  int result = 0;
  // All ones, so no start code can match before three real bytes have shifted in.
  DWORD last = 0xFFFFFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    last = last << 8 | data[i];
    if ((last & 0xFFFFFF00) != 0x00000100) continue;
    const BYTE id = data[i];
    if (id == kVopStart) {
      // The top two bits of the next byte give a coding type of 0–3, stored as 1–4. When the
      // buffer ends right at the start code, the type stays 0.
      if (i + 1 < length) out->pictureType = static_cast<DWORD>(data[i + 1] >> 6) + 1;
      return result | kFoundPicture;
    }
    // Ids C0–EF cover the audio and video packets. The flags byte is at i + 4, so it must lie
    // inside the buffer.
    if (id < kFirstStreamId || id > kLastStreamId || i + 4 >= length) continue;
    const int flags = data[i + 4] >> 6;
    std::size_t stamp = 0;
    if (flags == 2)
      stamp = i + 6;
    else if (flags == 3)
      stamp = i + 11;
    else
      continue;
    if (stamp + 5 > length) continue;
    out->timeStamp = UnpackTimeStamp(data + stamp);
    result |= kFoundTimeStamp;
    // Skips ahead to the header-length byte and empties the window. The stamp bytes are still
    // scanned afterwards, and a later stamp overwrites this one.
    i += 4;
    last = 0xFFFFFFFF;
  }
  return result;
}

}  // namespace tavix::stream
