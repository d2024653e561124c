/*
 * Checks snapshot saving. SaveSnapshotAt writes the given bottom-up BGR picture into a folder as a
 * JPEG when its format argument is 1 and as a BMP when it is 0, names the file from the capture
 * time, and returns 1 or 0. It may append a '/' to the folder string it is handed. The BMP case
 * reads back the header and the padded rows byte by byte, the JPEG case decodes the file with
 * DecodeJpegToDib and compares pixels, and the failure cases read trace.log for the one line each
 * failure writes.
 */
#include "stream/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/recorder_fixture.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "stream/jpeg_decoder.h"
#include "stream_test_support.h"
#include "support/noisy_picture.h"

namespace tavix::stream::test {
namespace {

namespace fs = std::filesystem;

std::vector<BYTE> ReadFile(const fs::path& path) {
  const std::string bytes = tavix::test::readFile(path);
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Reads a little-endian 32-bit value at `at`; the top byte is widened before shifting by 24 so a
// byte of 0x80 or more cannot overflow a signed int. Bytes 36 00 00 00 (hex) give 54.
std::uint32_t U32(const std::vector<BYTE>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Only the six fields the snapshot name is built from are set.
SYSTEMTIME TakenAt(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME t;
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  t.wSecond = static_cast<WORD>(second);
  return t;
}

// dir is declared after temp, so it is initialized from a folder that already exists; each test
// gets an empty folder of its own.
class SnapshotTest : public ::testing::Test {
 protected:
  tavix::test::TempFolder temp;
  const fs::path dir = temp.path();
};

// Two-digit year, month and day, then T, then hour, minute and second; the year keeps only its
// last two digits, so 2100 gives 00.
TEST(SnapshotName, IsTwoDigitDateTAndTime) {
  struct Case {
    SYSTEMTIME time;
    const char* want;
  };
  const Case cases[] = {
      {TakenAt(2007, 3, 15, 14, 25, 1), "070315T142501"},
      {TakenAt(2026, 12, 31, 23, 59, 59), "261231T235959"},
      {TakenAt(2100, 1, 2, 0, 0, 0), "000102T000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(SnapshotBaseName(c.time), c.want);
}

TEST_F(SnapshotTest, FolderGetsItsSlashAndTheFileItsName) {
  std::string folder = dir.string();
  const auto picture = TestPicture(32, 16);
  // The folder string is passed by reference and comes back with a trailing '/'.
  ASSERT_EQ(SaveSnapshotAt(folder, picture.data(), 32, 16, 1, TakenAt(2007, 3, 15, 14, 25, 1)), 1);
  EXPECT_EQ(folder, dir.string() + "/");
  EXPECT_TRUE(fs::exists(dir / "070315T142501.jpg"));
  // A folder that already ends in '/' is kept as it is.
  ASSERT_EQ(SaveSnapshotAt(folder, picture.data(), 32, 16, 0, TakenAt(2007, 3, 15, 14, 25, 1)), 1);
  EXPECT_EQ(folder, dir.string() + "/");
  // The BMP shares the JPEG's base name without a number, so only files with the same extension
  // collide.
  EXPECT_TRUE(fs::exists(dir / "070315T142501.bmp"));
}

// A name already taken is never overwritten: each later save at the same time takes the next free
// numbered name, _1 and then _2.
TEST_F(SnapshotTest, TakenNameGetsANumberAndTheOldFileStays) {
  {
    std::ofstream old(dir / "070315T142501.jpg");
    old << "keep me";
  }
  const auto picture = TestPicture(16, 16);
  std::string folder = dir.string();
  for (int i = 0; i < 2; ++i) ASSERT_EQ(SaveSnapshotAt(folder, picture.data(), 16, 16, 1, TakenAt(2007, 3, 15, 14, 25, 1)), 1);
  const auto old = ReadFile(dir / "070315T142501.jpg");
  EXPECT_EQ(std::string(old.begin(), old.end()), "keep me");
  EXPECT_TRUE(fs::exists(dir / "070315T142501_1.jpg"));
  EXPECT_TRUE(fs::exists(dir / "070315T142501_2.jpg"));
}

TEST_F(SnapshotTest, BitmapRowsArePaddedToFourBytes) {
  struct Case {
    int w, h;
    std::size_t stride;
  };
  // The stride is a row of w * 3 bytes rounded up to a multiple of 4: w = 5 gives 15, padded to
  // 16; w = 7 gives 21, padded to 24; w = 4 needs no padding.
  const Case cases[] = {{5, 3, 16}, {4, 2, 12}, {1, 1, 4}, {6, 2, 20}, {7, 1, 24}};
  for (const auto& c : cases) {
    const auto picture = TestPicture(c.w, c.h);
    std::string folder = dir.string();
    // The seconds take the width, so each case writes to a name of its own.
    const SYSTEMTIME at = TakenAt(2020, 1, 1, 0, 0, c.w);
    ASSERT_EQ(SaveSnapshotAt(folder, picture.data(), c.w, c.h, 0, at), 1);
    const auto file = ReadFile(dir / (SnapshotBaseName(at) + ".bmp"));
    // A 14-byte file header and a 40-byte info header come before the pixels.
    ASSERT_EQ(file.size(), 54 + c.stride * c.h) << c.w;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 6), 0u);
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 14), 40u);
    // Width and height are stored as given; a positive height marks the rows as stored bottom-up,
    // which the picture already is, so rows are copied without flipping.
    EXPECT_EQ(U32(file, 18), static_cast<std::uint32_t>(c.w));
    EXPECT_EQ(U32(file, 22), static_cast<std::uint32_t>(c.h));
    EXPECT_EQ(file[26] | file[27] << 8, 1);
    EXPECT_EQ(file[28] | file[29] << 8, 24);
    // The remaining info-header fields, from compression onward, are all zero.
    for (std::size_t at2 = 30; at2 < 54; at2 += 4) EXPECT_EQ(U32(file, at2), 0u);
    const std::size_t row = static_cast<std::size_t>(c.w) * 3;
    for (int y = 0; y < c.h; ++y) {
      const BYTE* line = file.data() + 54 + c.stride * y;
      // Each stored row equals the picture's row of the same index.
      EXPECT_TRUE(std::equal(line, line + row, picture.begin() + static_cast<long>(row * y))) << c.w << " row " << y;
      // The padding bytes after each row are zero.
      for (std::size_t p = row; p < c.stride; ++p) EXPECT_EQ(line[p], 0);
    }
  }
}

// The pattern's green channel rises with y, so a picture stored upside down would differ by far
// more than the tolerance below.
TEST_F(SnapshotTest, JpegHoldsThePictureTheRightWayUp) {
  for (int w : {64, 75}) {  // 75 x 3 is no multiple of 4
    const int h = 40;
    const auto picture = TestPicture(w, h);
    std::string folder = dir.string();
    const SYSTEMTIME at = TakenAt(2021, 6, 1, 12, 0, w);
    ASSERT_EQ(SaveSnapshotAt(folder, picture.data(), w, h, 1, at), 1);
    const auto jpeg = ReadFile(dir / (SnapshotBaseName(at) + ".jpg"));
    std::vector<BYTE> decoded(picture.size());
    WORD dw = 0, dh = 0;
    // DecodeJpegToDib fills a buffer of the picture's size and reports the decoded dimensions.
    ASSERT_EQ(DecodeJpegToDib(jpeg.data(), static_cast<DWORD>(jpeg.size()), decoded.data(), decoded.size(), &dw, &dh), 1);
    EXPECT_EQ(dw, w);
    EXPECT_EQ(dh, h);
    double diff = 0;
    for (std::size_t i = 0; i < picture.size(); ++i) diff += std::abs(picture[i] - decoded[i]);
    // JPEG is lossy, so the mean absolute difference per byte is held under 4 rather than required
    // to be zero.
    EXPECT_LT(diff / static_cast<double>(picture.size()), 4.0) << w;
  }
}

// A folder that does not exist and an empty folder string both fail for either format, and nothing
// is left behind in the test folder.
TEST_F(SnapshotTest, MissingFolderFails) {
  const auto picture = TestPicture(8, 8);
  for (std::string folder : {(dir / "missing").string(), std::string()}) {
    EXPECT_EQ(SaveSnapshotAt(folder, picture.data(), 8, 8, 1, TakenAt(2020, 1, 1, 0, 0, 0)), 0) << folder;
    EXPECT_EQ(SaveSnapshotAt(folder, picture.data(), 8, 8, 0, TakenAt(2020, 1, 1, 0, 0, 0)), 0) << folder;
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

// A snapshot that cannot be written is noted in trace.log with the file's path and the system's
// reason; a file begun and not finished is removed.
TEST_F(SnapshotTest, AFailureIsNotedInTraceLogWithThePathAndTheReason) {
  tavix::test::TempFolder traces;
  // Trace lines go to a folder apart from the snapshot folder, so the final count of dir's entries
  // sees only snapshots and "a file".
  InitTraceLog(300, traces.folder());
  // A regular file used as the folder makes the snapshot path's parent something other than a
  // directory.
  tavix::test::writeFile(dir / "a file", "");
  constexpr int kSide = 256;
  // A noisy picture compresses poorly, so even its JPEG stays larger than the limit.
  const auto picture = tavix::test::noisyPicture(kSide, kSide);
  struct Case {
    std::string folder;
    int jpeg;
    bool diskTooSmall;  // a file-size limit the snapshot does not fit under
    std::string want;
  };
  const Case kCases[] = {
      {(dir / "missing").string(), 1, false, (dir / "missing/200101T000000.jpg: No such file or directory").string()},
      {(dir / "a file").string(), 0, false, (dir / "a file/200101T000000.bmp: Not a directory").string()},
      {dir.string(), 0, true, (dir / "200101T000000.bmp: File too large").string()},
      {dir.string(), 1, true, (dir / "200101T000000.jpg: File too large").string()},
      {std::string(), 1, false, "no snapshot folder is set"},
  };
  for (Case c : kCases) {
    SCOPED_TRACE(c.want);
    // The log is emptied before each case so that it holds only that case's line.
    fs::remove(traces.path() / "trace.log");
    const std::string noted = "Snapshot failed: " + c.want + "\r\n";
    // The limit holds for the whole process, the trace line's write too: it leaves room for that line
    // in the emptied log, however long the folder's path, and none for the snapshot.
    const auto room = static_cast<rlim_t>(noted.size());
    // The same snapshot is first saved elsewhere without a limit and shown to be bigger than the
    // room, so the limited save can fail only because of its size.
    if (c.diskTooSmall) {
      tavix::test::TempFolder whole;
      std::string folder = whole.folder();
      ASSERT_EQ(SaveSnapshotAt(folder, picture.data(), kSide, kSide, c.jpeg, TakenAt(2020, 1, 1, 0, 0, 0)), 1);
      const fs::path file = whole.path() / (c.jpeg ? "200101T000000.jpg" : "200101T000000.bmp");
      ASSERT_GT(fs::file_size(file), room) << "the snapshot fits where the line does";
    }
    {
      // The limit lives only within this block, so it is lifted before the log is read and before
      // the next case runs.
      std::optional<FileSizeLimit> limit;
      if (c.diskTooSmall) limit.emplace(room);
      EXPECT_EQ(SaveSnapshotAt(c.folder, picture.data(), kSide, kSide, c.jpeg, TakenAt(2020, 1, 1, 0, 0, 0)), 0);
    }
    EXPECT_EQ(tavix::test::readFile(traces.path() / "trace.log"), noted);
  }
  CloseTraceLog();
  // Only "a file" remains: no snapshot, finished or partial, stayed in dir.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tavix::stream::test
