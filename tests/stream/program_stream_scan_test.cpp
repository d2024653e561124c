/*
 * Tests ScanProgramStream, which returns flag bits: 1 when it read a PES time stamp and 8 when it
 * found the 00 00 01 B6 picture start with its type. It writes the low 32 bits of the chosen stamp
 * and the picture type into the ProgramStreamScan, and leaves both at 0 when it finds none. A
 * stream id that is not a video or audio PES id, a flags value of 1, a cut header and an empty
 * buffer all give 0. A PES header followed by a picture start sets both flags.
 */
#include "stream/program_stream_scan.h"

#include <gtest/gtest.h>

#include <vector>

using tavix::stream::ProgramStreamScan;
using tavix::stream::ScanProgramStream;

namespace {

// A PES header start with the given time-stamp flags, followed by its stamp fields.
std::vector<BYTE> Pes(BYTE id, int flags, std::uint64_t pts, std::uint64_t dts) {
  // Same five-byte stamp layout as in the media tests, but the prefix is passed already shifted
  // into the top nibble (0x20 for the PTS, 0x10 for the DTS).
  auto stamp = [](BYTE prefix, std::uint64_t v) {
    return std::vector<BYTE>{static_cast<BYTE>(prefix | ((v >> 29) & 0x0E) | 1), static_cast<BYTE>(v >> 22),
                             static_cast<BYTE>(((v >> 14) & 0xFE) | 1), static_cast<BYTE>(v >> 7),
                             static_cast<BYTE>(((v << 1) & 0xFE) | 1)};
  };
  // Both stamps are always appended, so only the flags in the top two bits of byte 7 decide which
  // stamp is read.
  std::vector<BYTE> b = {0x00, 0x00, 0x01, id, 0x00, 0x20, 0x80, static_cast<BYTE>(flags << 6), 10};
  const auto p = stamp(0x20, pts);
  b.insert(b.end(), p.begin(), p.end());
  const auto d = stamp(0x10, dts);
  b.insert(b.end(), d.begin(), d.end());
  return b;
}

TEST(ScanProgramStream, ReadsTimeStampsAndThePictureType) {
  struct Case {
    std::vector<BYTE> bytes;
    int want;
    DWORD timeStamp;
    DWORD pictureType;
  };
  auto join = [](std::vector<BYTE> a, const std::vector<BYTE>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<BYTE> vopP = {0x00, 0x00, 0x01, 0xB6, 0x40, 0x00};
  // With flags 3 on audio stream 0xC0 the DTS is read: 0x1FFFFFFFF loses its 33rd bit and gives
  // 0xFFFFFFFF. A picture start whose next byte is 0x40 reports type 2, with or without a PES
  // header before it.
  const Case cases[] = {
      {Pes(0xE0, 2, 0x123456789ULL, 0), 1, 0x23456789, 0},
      {Pes(0xC0, 3, 0x100, 0x1FFFFFFFFULL), 1, 0xFFFFFFFF, 0},
      {Pes(0xE0, 1, 0x100, 0), 0, 0, 0},
      {Pes(0xB0, 2, 0x100, 0), 0, 0, 0},
      {join(Pes(0xE0, 2, 90000, 0), vopP), 1 | 8, 90000, 2},
      {vopP, 8, 0, 2},
      {{0x00, 0x00, 0x01, 0xE0, 0x00}, 0, 0, 0},
      {{}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    ProgramStreamScan out;
    // timeStamp is primed with 77, so the cases that expect 0 show that the scan clears it.
    out.timeStamp = 77;
    EXPECT_EQ(ScanProgramStream(c.bytes.data(), c.bytes.size(), &out), c.want) << c.bytes.size();
    EXPECT_EQ(out.timeStamp, c.timeStamp);
    EXPECT_EQ(out.pictureType, c.pictureType);
  }
}

}  // namespace
