/*
 * Checks the JPEG helpers against pictures built by EncodeTestJpeg: IsJpegFrame's test of the
 * first bytes, DecodeJpegToDib's bottom-up blue-green-red output and its refusals, and
 * DecodeJpegInPlace's fixed size. Decoded bytes are compared with TestPicture by mean difference,
 * since JPEG is lossy. Buffers are filled beforehand with a marker byte, so a test can see whether
 * a refused or finished decode wrote anywhere it should not. The refusal tests also expect the
 * width and height to be reported from the picture's parameters even when decoding fails.
 */
#include "stream/jpeg_decoder.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <vector>

#include "stream/jpeg_scan_check.h"
#include "stream_test_support.h"

namespace tavix::stream::test {
namespace {

// Mean absolute difference per byte between two pictures of the same size.
double MeanDifference(const std::vector<BYTE>& a, const BYTE* b) {
  double sum = 0;
  // Reads a.size() bytes from b, so b must hold at least that many; the casts make the subtraction
  // signed before std::abs.
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
  return sum / static_cast<double>(a.size());
}

TEST(IsJpegFrame, WantsQuantisationTablesRightAfterTheStart) {
  struct Case {
    std::vector<BYTE> bytes;
    int want;
  };
  // A frame counts as JPEG only when it opens with the start-of-image marker followed at once by a
  // quantisation-table marker. Four bytes are enough and three are not, and an application segment
  // in that place is refused.
  const Case cases[] = {
      {{0xFF, 0xD8, 0xFF, 0xDB, 0x00}, 1},
      {{0xFF, 0xD8, 0xFF, 0xDB}, 1},
      {{0xFF, 0xD8, 0xFF, 0xE0}, 0},
      {{0xFF, 0xD8, 0xFF}, 0},
      {{0x00, 0xD8, 0xFF, 0xDB}, 0},
      {{}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsJpegFrame(c.bytes.data(), c.bytes.size()), c.want) << c.bytes.size();
}

TEST(DecodeJpegToDib, DecodesBottomUpBlueGreenRedWithoutRowPadding) {
  // 75 x 3 = 225 bytes a row: any padding would show.
  for (auto [w, h] : {std::pair{64, 48}, std::pair{75, 21}, std::pair{704, 240}}) {
    const std::vector<BYTE> jpeg = EncodeTestJpeg(w, h, 95);
    ASSERT_EQ(IsJpegFrame(jpeg.data(), jpeg.size()), 1);
    // Filled with 0xEE so the last check can see that the decoder wrote w * h * 3 bytes and
    // stopped there.
    std::vector<BYTE> picture(IMAGE_BUFFER_SIZE, 0xEE);
    WORD width = 0, height = 0;
    ASSERT_EQ(DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture.data(), picture.size(), &width, &height), 1);
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    const std::vector<BYTE> want = TestPicture(w, h);
    EXPECT_LT(MeanDifference(want, picture.data()), 3.0) << w << "x" << h;
    // The first row in memory is the bottom row: its green is the pattern's lowest.
    EXPECT_LT(picture[1], 20);
    // In blue-green-red order index 1 is green; the row at (h - 1) * w * 3 is last in memory and
    // so is the picture's top, whose green the test expects above 230.
    EXPECT_GT(picture[(static_cast<std::size_t>(h) - 1) * w * 3 + 1], 230);
    EXPECT_EQ(picture[static_cast<std::size_t>(w) * h * 3], 0xEE);  // nothing written beyond the picture
  }
}

TEST(DecodeJpegToDib, CutOrDamagedJpegFailsWithItsSizeKnown) {
  const std::vector<BYTE> good = EncodeTestJpeg(64, 48);
  // Cut after the start of the scan, so the picture's parameters still read.
  std::size_t scan = 0;
  // Finds the first start-of-scan marker, 0xFF 0xDA; the headers before it carry the width and
  // height that the test still expects to be reported.
  for (std::size_t i = 0; i + 1 < good.size() && !scan; ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i;
  ASSERT_GT(scan, 0u);
  std::vector<std::vector<BYTE>> cases;
  // Three cuts: 20 bytes into the scan, halfway between the scan and the end, and just before the
  // two-byte end marker.
  for (std::size_t keep : {scan + 20, (scan + good.size()) / 2, good.size() - 2})
    cases.emplace_back(good.begin(), good.begin() + static_cast<long>(keep));
  std::vector<BYTE> damaged = good;
  // Writes eight alternating 0xFF and 0xD3 bytes into the middle of the scan, so the file keeps
  // its full length while its scan data is damaged.
  for (std::size_t i = (scan + good.size()) / 2; i < (scan + good.size()) / 2 + 8; ++i) damaged[i] = i % 2 ? 0xD3 : 0xFF;
  cases.push_back(damaged);
  std::vector<BYTE> picture(IMAGE_BUFFER_SIZE);
  for (const auto& jpeg : cases) {
    WORD width = 0, height = 0;
    EXPECT_EQ(DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture.data(), picture.size(), &width, &height), 0)
        << jpeg.size();
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
  }
}

// A baseline picture whose one scan is repeated `times` times.
std::vector<BYTE> RepeatedScan(const std::vector<BYTE>& baseline, int times) {
  // Keeps everything before the first scan marker, then copies the scan up to the final two bytes,
  // taken to be the end-of-image marker, `times` times, and one end marker closes the file. For a
  // 1000-byte file whose scan starts at 600, two copies give 600 + 2 * 398 + 2 = 1398 bytes.
  std::size_t scan = 0;
  for (std::size_t i = 0; i + 1 < baseline.size() && !scan; ++i)
    if (baseline[i] == 0xFF && baseline[i + 1] == 0xDA) scan = i;
  const auto scanStart = baseline.begin() + static_cast<std::ptrdiff_t>(scan);
  std::vector<BYTE> out(baseline.begin(), scanStart);
  for (int i = 0; i < times; ++i) out.insert(out.end(), scanStart, baseline.end() - 2);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

TEST(DecodeJpegToDib, ProgressiveOrManyScanJpegIsRefusedWithItsSizeKnown) {
  const std::vector<BYTE> baseline = EncodeTestJpeg(64, 48);
  struct Case {
    const char* name;
    std::vector<BYTE> jpeg;
  };
  // kMaxSequentialScans + 1 copies is the smallest refused count; the checks below show that
  // kMaxSequentialScans copies still pass IsSequentialJpeg.
  const Case cases[] = {
      {"progressive", EncodeTestJpeg(64, 48, 75, TJFLAG_PROGRESSIVE)},
      {"one scan too many", RepeatedScan(baseline, kMaxSequentialScans + 1)},
      {"thousands of scans", RepeatedScan(baseline, 2000)},
  };
  for (const auto& c : cases) {
    // Filled beforehand so picture[0] shows whether any pixel was written before the refusal.
    std::vector<BYTE> picture(IMAGE_BUFFER_SIZE, 0xEE);
    WORD width = 0, height = 0;
    EXPECT_EQ(DecodeJpegToDib(c.jpeg.data(), static_cast<DWORD>(c.jpeg.size()), picture.data(), picture.size(), &width,
                              &height),
              0)
        << c.name;
    EXPECT_EQ(width, 64) << c.name;
    EXPECT_EQ(height, 48) << c.name;
    EXPECT_EQ(picture[0], 0xEE) << c.name;  // refused before any pixel was written
  }
  // The check counts scans, not markers: the stuffed bytes of a scan pass.
  EXPECT_TRUE(IsSequentialJpeg(baseline.data(), baseline.size()));
  const std::vector<BYTE> fourScans = RepeatedScan(baseline, kMaxSequentialScans);
  EXPECT_TRUE(IsSequentialJpeg(fourScans.data(), fourScans.size()));
}

TEST(DecodeJpegToDib, NoPictureBytesFail) {
  const std::vector<BYTE> good = EncodeTestJpeg(16, 16);
  // None of these holds a decodable picture: empty input, a bare start marker, a start marker with
  // the opening of a quantisation segment, the first 30 bytes of a real picture, and 500 filler
  // bytes.
  const std::vector<std::vector<BYTE>> cases = {
      {}, {0xFF, 0xD8}, {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43}, std::vector<BYTE>(good.begin(), good.begin() + 30),
      std::vector<BYTE>(500, 0x41)};
  std::vector<BYTE> picture(4096);
  for (const auto& jpeg : cases) {
    // Only the return value is checked here, not the reported size.
    WORD width = 7, height = 7;
    EXPECT_EQ(DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture.data(), picture.size(), &width, &height), 0);
  }
}

TEST(DecodeJpegToDib, PictureLargerThanItsSlotIsRefusedUntouched) {
  struct Case {
    int w, h;
    std::size_t capacity;
  };
  // The test expects a 1024 by 600 picture not to fit IMAGE_BUFFER_SIZE; 64 * 48 * 3 - 1 = 9215 is
  // one byte short, and 0 holds nothing.
  const Case cases[] = {{1024, 600, IMAGE_BUFFER_SIZE}, {64, 48, 64 * 48 * 3 - 1}, {64, 48, 0}};
  for (const auto& c : cases) {
    const std::vector<BYTE> jpeg = EncodeTestJpeg(c.w, c.h);
    // The 64 spare bytes beyond the stated capacity, all 0x5A, let the count below catch writes
    // past the capacity as well as within it.
    std::vector<BYTE> picture(c.capacity + 64, 0x5A);
    WORD width = 0, height = 0;
    EXPECT_EQ(DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture.data(), c.capacity, &width, &height), 0);
    EXPECT_EQ(width, c.w);
    EXPECT_EQ(height, c.h);
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 0x5A), static_cast<long>(picture.size()));
  }
  const std::vector<BYTE> exact = EncodeTestJpeg(64, 48);
  // Exactly 64 * 48 * 3 = 9216 bytes is enough, so the decode needs no spare space.
  std::vector<BYTE> picture(64 * 48 * 3);
  WORD width = 0, height = 0;
  EXPECT_EQ(DecodeJpegToDib(exact.data(), static_cast<DWORD>(exact.size()), picture.data(), picture.size(), &width, &height), 1);
}

TEST(DecodeJpegInPlace, DecodesOnlyAtTheGivenSize) {
  const std::vector<BYTE> jpeg = EncodeTestJpeg(40, 30);
  std::vector<BYTE> picture(40 * 30 * 3);
  struct Case {
    WORD w, h;
    std::size_t capacity;
    int want;
  };
  // Only the first case matches the picture; swapped sides, one byte short, or a zero size are all
  // refused.
  const Case cases[] = {{40, 30, picture.size(), 1}, {30, 40, picture.size(), 0}, {40, 30, picture.size() - 1, 0}, {0, 0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(DecodeJpegInPlace(jpeg.data(), static_cast<DWORD>(jpeg.size()), picture.data(), c.capacity, c.w, c.h), c.want)
        << c.w << "x" << c.h;
  // Checks the bytes left after the loop, so this passes only if the refused calls after the first
  // case leave its decode in place; the bound of 4.0 is looser than the 3.0 used above.
  EXPECT_LT(MeanDifference(TestPicture(40, 30), picture.data()), 4.0);
}

}  // namespace
}  // namespace tavix::stream::test
