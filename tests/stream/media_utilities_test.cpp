/*
 * Unit tests for the stream helpers: the ADPCM decoder, the PES time-stamp reader, mu-law
 * expansion, byte-order helpers, the JPEG frame-size patch, the internet checksum, both field line
 * doublers, the odd-row de-interlacer, the firmware header check and the channel buffer
 * constructor. Most tests walk a constant case table and check each case on its own, putting the
 * case's inputs into the failure message. Helpers here build the packets and fields that the
 * readers take in. Two tests read or reset program-wide objects, and two write to the temporary
 * directory.
 */
#include "stream/media_utilities.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "stream/adpcm_decoder.h"
#include "stream/deinterlace_pass.h"
#include "stream/field_line_doubler.h"
#include "stream/firmware_header.h"
#include "stream/g711_expander.h"
#include "stream/pes_time_stamp.h"
#include "stream/stream_channel_buffers.h"

using tavix::stream::CheckFirmwareHeader;
using tavix::stream::DeinterlaceOddRows;
using tavix::stream::DoubleFieldLinesFloat;
using tavix::stream::DoubleFieldLinesInteger;
using tavix::stream::ExpandMuLaw;
using tavix::stream::FieldPicture;
using tavix::stream::g_AdpcmDecoder;
using tavix::stream::g_StreamChannelCounters;
using tavix::stream::InternetChecksum;
using tavix::stream::PatchJpegFrameSize;
using tavix::stream::ReadPesTimeStamp;
using tavix::stream::SaturateToByte;
using tavix::stream::StoreBigEndian32;
using tavix::stream::SwapBytes32;

namespace {

// The returned span points into the string's own storage without copying it, so it is valid only
// while that string exists; the firmware cases pass string literals, which outlive the call.
std::span<const BYTE> bytesOf(std::string_view s) { return {reinterpret_cast<const BYTE*>(s.data()), s.size()}; }

// ---- ADPCM

struct AdpcmCase {
  // stepIndex and predictor seed the decoder, and code is the 4-bit input; want is both the
  // returned sample and the predictor left behind, and wantIndex is the step index afterwards.
  int stepIndex, predictor, code;
  short want;
  int wantIndex;
};

// Codes 0 to 7 add and 8 to 15 subtract the same magnitude, as the pairs 7/15 and 0/8 show; code 7
// moves the index from 50 up to 58, code 4 up to 52 and code 0 down to 49. The last two cases
// start near the sample limits, so the sums clamp to 32767 and -32768 while the index stays at 88.
constexpr AdpcmCase kAdpcmCases[] = {
    {50, 0, 7, 1642, 58},   // 876 × 15 / 8
    {50, 0, 15, -1642, 58},
    {50, 0, 0, 109, 49},    // 876 / 8, the index falls by one
    {50, 0, 8, -109, 49},
    {50, 0, 4, 985, 52},    // 876 × 9 / 8
    {0, 0, 0, 0, 0},        // 7 / 8 is 0; the index stays at its floor
    {88, 32000, 7, 32767, 88},
    {88, -32000, 15, -32768, 88},
};

// Each case gets a fresh decoder, so no case depends on the state an earlier one left. The
// predictor must equal the returned sample because the decoder carries it into the next code.
TEST(DecodeADPCMC, FollowsTheStepAndIndexTables) {
  for (const auto& c : kAdpcmCases) {
    CAdpcmDecoder state(c.stepIndex, c.predictor);
    EXPECT_EQ(DecodeADPCMC(c.code, &state), c.want) << c.stepIndex << "/" << c.code;
    EXPECT_EQ(state.m_stepIndex, c.wantIndex) << c.stepIndex << "/" << c.code;
    EXPECT_EQ(state.m_predictor, c.want);
  }
}

// Codes outside 0..15 and a null state all return 0, and the index and predictor keep their seeded
// values 50 and 7.
TEST(DecodeADPCMC, RejectsBadCodesAndMissingStateWithoutChange) {
  CAdpcmDecoder state(50, 7);
  EXPECT_EQ(DecodeADPCMC(16, &state), 0);
  EXPECT_EQ(DecodeADPCMC(-1, &state), 0);
  EXPECT_EQ(DecodeADPCMC(3, nullptr), 0);
  EXPECT_EQ(state.m_stepIndex, 50);
  EXPECT_EQ(state.m_predictor, 7);
}

// Each byte gives two samples, low nibble first. 0x70 therefore yields code 0 and then code 7, and
// the first sample is 109, the same as the code-0 case in the table. state receives the index and
// predictor the block started from (50, 0), not the values after it; the decoder itself ends at
// index 71.
TEST(AdpcmBlock, DecodesLowNibbleFirstAndReportsTheStartState) {
  CAdpcmDecoder decoder(50, 0);
  const std::array<BYTE, 3> input{0x70, 0x0F, 0x8F};
  std::array<short, 6> samples{};
  int state[2] = {-1, -1};
  EXPECT_EQ(decoder.DecodeBlock(input, samples, state), 0);
  EXPECT_EQ(samples, (std::array<short, 6>{109, 1601, -1599, -1142, -7380, -8271}));
  EXPECT_EQ(state[0], 50);
  EXPECT_EQ(state[1], 0);
  EXPECT_EQ(decoder.m_stepIndex, 71);
}

// The span has room for three samples, but only the first byte's two are written, because the
// second byte's pair would not fit. The third slot and the two slots past the span keep 123.
TEST(AdpcmBlock, StopsWhereTheOutputIsFull) {
  CAdpcmDecoder decoder(50, 0);
  const std::array<BYTE, 3> input{0x70, 0x0F, 0x8F};
  std::array<short, 5> samples{};
  samples.fill(123);
  int state[2];
  decoder.DecodeBlock(input, std::span<short>(samples.data(), 3), state);
  EXPECT_EQ(samples, (std::array<short, 5>{109, 1601, 123, 123, 123}));
}

// The program-wide decoder starts from the same index 50 and predictor 0 that the block tests seed
// by hand.
TEST(AdpcmDecoder, ProgramInstanceStartsAtIndex50) {
  EXPECT_EQ(g_AdpcmDecoder.m_stepIndex, 50);
  EXPECT_EQ(g_AdpcmDecoder.m_predictor, 0);
}

// ---- PES time stamps

// A video PES header carrying the given stamps, written independently of the reader.
std::vector<BYTE> pesPacket(BYTE flags, std::uint64_t pts, std::uint64_t dts, BYTE ptsPrefix = 0,
                            BYTE dtsPrefix = 0x1) {
  // Start code 00 00 01, video stream id 0xE0, a zero packet length, then 0x80 and the flags byte
  // with the PTS/DTS flags in its top two bits, then a header data length of 10, which leaves room
  // for two stamps.
  std::vector<BYTE> p{0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80, static_cast<BYTE>(flags << 6), 10};
  // Writes a 33-bit stamp as five bytes: a prefix nibble with bits 32 to 30, then two groups of 15
  // bits, each group ending in a marker bit of 1. For 90000 (0x15F90), bits 32 to 30 are 0, so the
  // first byte is just prefix << 4 | 1.
  const auto stamp = [&](BYTE prefix, std::uint64_t v) {
    p.push_back(static_cast<BYTE>(prefix << 4 | (v >> 30 & 7) << 1 | 1));
    p.push_back(static_cast<BYTE>(v >> 22));
    p.push_back(static_cast<BYTE>((v >> 15 & 0x7F) << 1 | 1));
    p.push_back(static_cast<BYTE>(v >> 7));
    p.push_back(static_cast<BYTE>((v & 0x7F) << 1 | 1));
  };
  // The PTS prefix defaults to 2 when only the PTS is present and to 3 when both stamps are;
  // passing an explicit ptsPrefix builds a mismatch. The DTS always follows the PTS.
  stamp(ptsPrefix != 0 ? ptsPrefix : (flags == 3 ? 0x3 : 0x2), pts);
  if (flags == 3) stamp(dtsPrefix, dts);
  return p;
}

// 0x123456789 needs 33 bits, so only its low 32 bits 0x23456789 come back. With both stamps (flags
// 3) the DTS is the one returned, and its 33rd bit is dropped the same way.
TEST(PesTimeStamp, ReadsTheLow32BitsOfThePresentationOrDecodingStamp) {
  EXPECT_EQ(ReadPesTimeStamp(pesPacket(2, 0x123456789ULL, 0)), 0x23456789u);
  EXPECT_EQ(ReadPesTimeStamp(pesPacket(2, 90000, 0)), 90000u);
  EXPECT_EQ(ReadPesTimeStamp(pesPacket(3, 0x100000000ULL + 5, 0x0FEDCBA98ULL)), 0xFEDCBA98u);
}

// Each case spoils a single field of an otherwise valid PTS-only packet, so a result of 0 ties
// that check to that field. A PTS-only packet is 9 + 5 = 14 bytes long and a packet with both
// stamps is 19.
TEST(PesTimeStamp, ZeroForAnyMismatch) {
  struct Case {
    const char* what;
    std::vector<BYTE> packet;
  };
  std::vector<Case> cases;
  auto broken = [&](const char* what, std::size_t at, BYTE value) {
    auto p = pesPacket(2, 90000, 0);
    p[at] = value;
    cases.push_back({what, p});
  };
  broken("start code", 2, 0x02);
  broken("audio stream", 3, 0xC0);
  broken("marker bits of byte 6", 6, 0x40);
  broken("no stamps", 7, 0x00);
  broken("flags 01", 7, 0x40);
  broken("prefix", 9, 0x31);
  // Bytes 11 and 13 end the two 15-bit groups; clearing bit 0 removes that group's marker.
  broken("marker of byte 11", 11, static_cast<BYTE>(pesPacket(2, 90000, 0)[11] & 0xFE));
  broken("marker of byte 13", 13, static_cast<BYTE>(pesPacket(2, 90000, 0)[13] & 0xFE));
  cases.push_back({"PTS prefix with both stamps", pesPacket(3, 1, 2, 0x2)});
  cases.push_back({"DTS prefix", pesPacket(3, 1, 2, 0, 0x2)});
  // Cutting the 19-byte packet to 18 drops the DTS's last byte, and cutting the 14-byte packet to
  // 13 does the same to the PTS.
  auto cut = pesPacket(3, 1, 2);
  cut.resize(18);
  cases.push_back({"too short for the DTS", cut});
  auto tiny = pesPacket(2, 1, 0);
  tiny.resize(13);
  cases.push_back({"too short for the PTS", tiny});
  for (const auto& c : cases) EXPECT_EQ(ReadPesTimeStamp(c.packet), 0u) << c.what;
}

// ---- G.711

TEST(ExpandMuLaw, FollowsTheStandardExpansion) {
  // 0xFF and 0x7F both expand to 0, and 0x00 and 0x80 are the extremes ±32124. A set top bit gives
  // a positive value and a clear one a negative value.
  const std::pair<BYTE, short> cases[] = {{0xFF, 0}, {0x00, -32124}, {0x7F, 0}, {0x80, 32124}, {0xF0, 120},
                                          {0x70, -120}, {0xEF, 132}, {0x8F, 16764}};
  for (const auto& [in, want] : cases) EXPECT_EQ(ExpandMuLaw(in), want) << int(in);
}

// ---- Byte helpers

TEST(ByteOrder, StoresBigEndianAndSwapsInPlace) {
  std::array<BYTE, 4> out{};
  StoreBigEndian32(out.data(), 0x11223344);
  EXPECT_EQ(out, (std::array<BYTE, 4>{0x11, 0x22, 0x33, 0x44}));
  DWORD v = 0x11223344;
  SwapBytes32(&v);
  EXPECT_EQ(v, 0x44332211u);
  // With a null pointer the test only needs both calls to return; there is nothing to check.
  StoreBigEndian32(nullptr, 1);
  SwapBytes32(nullptr);
}

struct JpegPatchCase {
  std::size_t markerAt, bufferSize;
  int want;
};

// The marker is looked for only in the first 100 bytes: at 98 both of its bytes lie inside them,
// and at 99 its second byte is at 100. The size fields take offsets 5 to 8 after the marker, so a
// marker at 20 writes up to byte 28 and needs a buffer of 29.
constexpr JpegPatchCase kJpegPatchCases[] = {
    {2, 200, 1},
    {98, 200, 1},   // the marker's two bytes lie within the first 100
    {99, 200, 0},   // its second byte lies beyond them
    {20, 28, 0},    // the size fields would pass the buffer's end
    {20, 29, 1},
};

TEST(PatchJpegFrameSize, WritesHeightThenWidthAfterTheMarker) {
  for (const auto& c : kJpegPatchCases) {
    // The vector is 4 bytes longer than the span it passes, and those bytes are filled with 0x11,
    // so any write past the span shows up in the loop at the end.
    std::vector<BYTE> picture(c.bufferSize + 4, 0x11);
    picture[c.markerAt] = 0xFF;
    if (c.markerAt + 1 < picture.size()) picture[c.markerAt + 1] = 0xC0;
    EXPECT_EQ(PatchJpegFrameSize(std::span<BYTE>(picture.data(), c.bufferSize), 0x0280, 0x01E0), c.want)
        << c.markerAt;
    // Height 0x01E0 comes before width 0x0280, each stored big-endian.
    if (c.want == 1) {
      EXPECT_EQ(picture[c.markerAt + 5], 0x01);
      EXPECT_EQ(picture[c.markerAt + 6], 0xE0);
      EXPECT_EQ(picture[c.markerAt + 7], 0x02);
      EXPECT_EQ(picture[c.markerAt + 8], 0x80);
    }
    for (std::size_t i = c.bufferSize; i < picture.size(); ++i) EXPECT_EQ(picture[i], 0x11) << c.markerAt;
  }
}

struct ChecksumCase {
  std::vector<BYTE> bytes;
  WORD want;
};

// The result is the complemented sum with its bytes swapped. For the word 0x0001 the checksum is
// 0xFFFE, returned as 0xFEFF; for the odd byte 0x12 the word is 0x1200, its complement 0xEDFF is
// returned as 0xFFED, and an empty buffer gives 0xFFFF.
TEST(InternetChecksum, ReturnsTheChecksumWithItsBytesSwapped) {
  const ChecksumCase cases[] = {
      {{0x00, 0x01}, 0xFEFF},
      {{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, 0x0D22},  // the worked example of RFC 1071
      {{0x12}, 0xFFED},  // an odd byte is the high byte of a last word
      {{}, 0xFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(InternetChecksum(c.bytes), c.want);
}

TEST(InternetChecksum, FoldsLargeBuffersWithoutLosingCarries) {
  // 70000 words of 0xFFFF would carry out of a 32-bit sum; their checksum is 0.
  const std::vector<BYTE> ones(140000, 0xFF);
  // 70000 × 65535 = 4,587,450,000, which is above 2^32; the folded ones' complement sum is 0xFFFF,
  // and its complement is 0.
  EXPECT_EQ(InternetChecksum(ones), 0x0000);
}

TEST(SaturateToByte, CapsAt255) {
  const std::pair<WORD, WORD> cases[] = {{0, 0}, {200, 200}, {255, 255}, {256, 255}, {65535, 255}};
  for (const auto& [in, want] : cases) EXPECT_EQ(SaturateToByte(in), want) << in;
}

// ---- Line doublers

using Doubler = bool (*)(const FieldPicture&, std::span<BYTE>, std::size_t, std::size_t);

// A field of 8 one-pixel rows, every byte of row r being rows[r].
std::vector<BYTE> fieldOf(const std::array<BYTE, 8>& rows) {
  std::vector<BYTE> field;
  for (BYTE v : rows) field.insert(field.end(), {v, v, v});
  return field;
}

struct DoublerCase {
  std::array<BYTE, 8> rows;
  std::array<BYTE, 16> want;
};

// Even output rows 2r copy field row r, and odd rows lie between two field rows. Near the edges
// the odd row is the mean of its neighbours (10 and 20 give 15, 220 and 230 give 225), the
// interior rows 5, 7 and 9 come from the six-tap filter, and the last output row repeats field row
// 7. In the step case the filtered rows 5 and 9 clamp to 0 and 255, and row 7 gives 127.
const DoublerCase kDoublerCases[] = {
    // Interior rows through the six-tap filter: 54, 120 and 186.
    {{10, 20, 40, 80, 160, 200, 220, 230},
     {10, 15, 20, 30, 40, 54, 80, 120, 160, 186, 200, 210, 220, 225, 230, 230}},
    // A step edge: the filter undershoots to 0 and overshoots to 255.
    {{0, 0, 0, 0, 255, 255, 255, 255}, {0, 0, 0, 0, 0, 0, 0, 127, 255, 255, 255, 255, 255, 255, 255, 255}},
};

// The float and integer doublers must produce the same bytes in every case, so a rounding change
// in either one fails here.
TEST(FieldLineDoubler, BothFormsBuildTheSameFrame) {
  for (const Doubler doubler : {DoubleFieldLinesFloat, DoubleFieldLinesInteger}) {
    for (const auto& c : kDoublerCases) {
      const auto field = fieldOf(c.rows);
      std::vector<BYTE> out(16 * 3, 0xAA);
      ASSERT_TRUE(doubler({field, 3, 8}, out, 1, 16));
      for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(out[i * 3], c.want[i]) << "row " << i;
    }
  }
}

// From 8 field rows, row 14 copies field row 7, and rows 15 to 19 lie past the field and repeat
// its last row, value 8.
TEST(FieldLineDoubler, RowsPastTheFieldRepeatItsLastRow) {
  const auto field = fieldOf({1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<BYTE> out(20 * 3, 0);
  ASSERT_TRUE(DoubleFieldLinesInteger({field, 3, 8}, out, 1, 20));
  for (std::size_t i = 15; i < 20; ++i) EXPECT_EQ(out[i * 3], 8) << "row " << i;
}

// The 24-byte field cannot hold 9 rows of 3 bytes (27), and the 48-byte output cannot hold 17
// rows. out staying all 0xAA shows that each refusal happens before any write.
TEST(FieldLineDoubler, RefusesBuffersTooSmallForTheSizes) {
  const auto field = fieldOf({1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<BYTE> out(16 * 3, 0xAA);
  EXPECT_FALSE(DoubleFieldLinesFloat({field, 3, 9}, out, 1, 16));  // field shorter than its rows
  EXPECT_FALSE(DoubleFieldLinesFloat({field, 3, 8}, out, 1, 17));  // output shorter than its rows
  EXPECT_FALSE(DoubleFieldLinesFloat({field, 3, 8}, out, 2, 8));   // stride below the row width
  EXPECT_EQ(out, std::vector<BYTE>(16 * 3, 0xAA));
}

// ---- De-interlacing

struct CombCase {
  BYTE upper, middle, lower;  // low bytes; halved by the pass
  bool replaced;
};

// As the case comments work it out, the halved upper and lower values are taken relative to the
// halved middle and multiplied, and (upper − lower)² >> 12 times 625 is subtracted. The pixel is
// replaced when the result is above 73. For case two, halving gives 4, 2 and 39, so (4 − 2)(39 −
// 2) = 74.
constexpr CombCase kCombCases[] = {
    {200, 0, 200, true},     // (100)(100) - 0
    {4 + 2 * 2, 4, 4 + 2 * 37, true},  // (2)(37) = 74, just above 73
    {20, 0, 140, true},      // (10)(70) - (60² >> 12) × 625 = 700
    {16, 0, 240, false},     // (8)(120) - (112² >> 12) × 625 = 960 - 1875
    {100, 50, 0, false},     // a gradient: (25)(-25)
    {10, 10, 10, false},
};

TEST(DeinterlacePass, AveragesCombedPixelsOfOddRows) {
  for (const auto& c : kCombCases) {
    // The high bytes differ (0x10, 0x33, 0x20), so the averaged word never equals the middle one,
    // and a replacement is always visible.
    const WORD up = static_cast<WORD>(0x1000 | c.upper);
    const WORD mid = static_cast<WORD>(0x3300 | c.middle);
    const WORD down = static_cast<WORD>(0x2000 | c.lower);
    std::vector<WORD> pixels{up, mid, down};
    ASSERT_TRUE(DeinterlaceOddRows(pixels, 1, 3, 1));
    // Each byte is halved and masked with 0x7F7F to drop the bit that shifts in from the high
    // byte, then the two halves are added. For example, 0x10C8 and 0x20C8 give 0x0864 + 0x1064 =
    // 0x18C8.
    const WORD averaged = static_cast<WORD>(((up >> 1) & 0x7F7F) + ((down >> 1) & 0x7F7F));
    EXPECT_EQ(pixels[1], c.replaced ? averaged : mid) << int(c.upper) << "/" << int(c.middle) << "/" << int(c.lower);
    EXPECT_EQ(pixels[0], up);
    EXPECT_EQ(pixels[2], down);
  }
}

TEST(DeinterlacePass, LeavesAnOddLastRowAndChecksTheBuffer) {
  // Row 3 has no row below it and stays; the stride skips a padding pixel per row.
  std::vector<WORD> pixels{200, 0xEEEE, 0, 0xEEEE, 200, 0xEEEE, 0, 0xEEEE};
  // With stride 2 the rows sit at indices 0, 2, 4 and 6. Row 1 (index 2, value 0) lies between two
  // 200s and becomes 100 + 100 = 200, row 3 at index 6 keeps 0, and the padding at odd indices is
  // not touched.
  ASSERT_TRUE(DeinterlaceOddRows(pixels, 1, 4, 2));
  EXPECT_EQ(pixels[2], 200);
  EXPECT_EQ(pixels[6], 0);
  EXPECT_EQ(pixels[1], 0xEEEE);
  // A 6-pixel span ends before index 6, where row 3 starts, so the call is refused.
  EXPECT_FALSE(DeinterlaceOddRows(std::span<WORD>(pixels.data(), 6), 1, 4, 2));
}

// ---- Firmware header

struct FirmwareCase {
  std::string_view head, deviceVersion;
  int want;
  DWORD wantLength;
};

// want is 0 when the header is accepted, -1 when the maker, the model or the field layout does not
// match, and -2 when the file's version is not newer than the device's. wantLength counts the text
// up to and including the third ';', 20 characters here. A version of 1036 is refused for devices
// at 1036 or 1040 and accepted for 1035 or for an empty device version.
constexpr FirmwareCase kFirmwareCases[] = {
    {"Norvane;QN519V;1036;payload", "1035", 0, 20},
    {"Norvane;QN519V;1000;", "0999", 0, 20},
    {"Norvane;QN519V;1036;", "1036", -2, 0},
    {"Norvane;QN519V;1036;", "1040", -2, 0},
    {"Norvane;QN519V;1036;", "", 0, 20},
    {"Norvane;QN519X;1036;", "1000", -1, 0},
    {"Norvan;QN519V;1036;", "1000", -1, 0},
    {"Norvane;QN519V;1036", "1000", -1, 0},  // the version field is not closed
    {"", "1000", -1, 0},
};

TEST(FirmwareHeader, ChecksMakerModelAndANewerVersion) {
  for (const auto& c : kFirmwareCases) {
    DWORD length = 0;
    EXPECT_EQ(CheckFirmwareHeader(bytesOf(c.head), c.deviceVersion, length), c.want) << c.head;
    EXPECT_EQ(length, c.wantLength) << c.head;
  }
}

TEST(FirmwareHeader, LooksOnlyAtTheFirst100BytesOfTheFile) {
  // The directory is cleared first and removed at the end, so a file left over from an earlier run
  // cannot change the results.
  const auto dir = std::filesystem::temp_directory_path() / "tavix-firmware-header-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The version field closes after 15 + 90 + 1 = 106 bytes, beyond the first 100 that are read, so
  // this file is refused.
  const std::string longModel = "Norvane;QN519V;" + std::string(90, '1') + ";";
  std::ofstream(dir / "far.bin", std::ios::binary) << longModel;
  std::ofstream(dir / "ok.bin", std::ios::binary) << "Norvane;QN519V;2000;" << std::string(500, '\xAB');
  DWORD length = 0;
  EXPECT_EQ(CheckFirmwareHeader(dir / "far.bin", "1000", length), -1);
  EXPECT_EQ(CheckFirmwareHeader(dir / "ok.bin", "1000", length), 0);
  EXPECT_EQ(length, 20u);
  // A missing file is refused with -1; length keeps the 20 set by ok.bin.
  EXPECT_EQ(CheckFirmwareHeader(dir / "missing.bin", "1000", length), -1);
  std::filesystem::remove_all(dir);
}

// ---- Channel buffers

TEST(StreamChannelBuffers, StartsItsCountersAndClearsTheShared) {
  // The counters are set to 9 first so that the constructor's zeroing can be seen. Its own
  // counters start at 0 and 1, and it starts active.
  for (auto& counter : g_StreamChannelCounters) counter = 9;
  const CStreamChannelBuffers buffers;
  EXPECT_EQ(buffers.m_dwCounter0, 0u);
  EXPECT_EQ(buffers.m_dwCounter1, 1u);
  EXPECT_EQ(buffers.m_fActive, 1);
  for (const auto& counter : g_StreamChannelCounters) EXPECT_EQ(counter.load(), 0u);
}

}  // namespace
