/*
 * Tests CRawStreamFileWriter's file layout: a header of kRawFileHeaderSize bytes with the frame
 * count at offset 0, zero at 4 and the last frame's stamp in whole seconds at 8, the rest zero.
 * After it, each frame sits between two identical 40-byte records. The writer brings the header on
 * disk up to date at the tenth frame and again when it is destroyed, so the tests read the file
 * after the writer's scope ends. Every test works in a fresh TempFolder.
 */
#include "stream/raw_stream_writer.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "settings/temp_folder.h"

using tavix::stream::kRawFileHeaderSize;
using tavix::stream::kRawFrameMagic;
using tavix::stream::kRawFrameRecordSize;

namespace {

namespace fs = std::filesystem;

std::vector<BYTE> readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian 32-bit value; wordAt does the same for 16 bits.
DWORD dwordAt(const std::vector<BYTE>& b, std::size_t at) {
  return DWORD{b[at]} | DWORD{b[at + 1]} << 8 | DWORD{b[at + 2]} << 16 | DWORD{b[at + 3]} << 24;
}

WORD wordAt(const std::vector<BYTE>& b, std::size_t at) { return static_cast<WORD>(b[at] | b[at + 1] << 8); }

class RawStreamWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  tavix::test::TempFolder temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(RawStreamWriterTest, FramesSitBetweenTwoCopiesOfTheirRecordAfterTheHeader) {
  const auto file = dir_ / "stream.raw";
  std::vector<std::vector<BYTE>> frames;
  {
    CRawStreamFileWriter writer(file, 7, 8);
    for (int i = 0; i < 12; ++i) {
      frames.emplace_back(static_cast<std::size_t>(5 + i), static_cast<BYTE>(i));
      // Frame i is 5 + i bytes of value i and has the stamp 1000 × i + 500 ms; the trailing four
      // values become the record's last four DWORDs.
      ASSERT_EQ(writer.WriteFrame(frames.back(), 1, 2, 3, 1000u * static_cast<DWORD>(i) + 500, {10, 11, 12, 13}), 1);
    }
    // The header on disk was brought up to date at the tenth frame.
    const auto partial = readAll(file);
    ASSERT_GE(partial.size(), kRawFileHeaderSize);
    EXPECT_EQ(dwordAt(partial, 0), 10u);
    // At the tenth frame the last stamp is 9500 ms, so the header holds 9 seconds; at the end,
    // 11500 ms gives 11.
    EXPECT_EQ(dwordAt(partial, 8), 9u);
  }
  const auto b = readAll(file);
  ASSERT_GE(b.size(), kRawFileHeaderSize);
  EXPECT_EQ(dwordAt(b, 0), 12u);
  EXPECT_EQ(dwordAt(b, 4), 0u);
  EXPECT_EQ(dwordAt(b, 8), 11u);  // 11500 ms
  for (std::size_t i = 12; i < kRawFileHeaderSize; ++i) EXPECT_EQ(b[i], 0) << i;

  std::size_t at = kRawFileHeaderSize;
  for (std::size_t n = 0; n < frames.size(); ++n) {
    // Each frame needs its two records and its bytes still inside the file before they are
    // compared.
    ASSERT_LE(at + 2 * kRawFrameRecordSize + frames[n].size(), b.size()) << n;
    // Record fields: the sequence number from 0, the stamp, the frame length and the magic, then
    // the three byte arguments at 16 to 18, zeros at 19 to 23, and the four DWORDs from 24 to 39.
    const std::vector<BYTE> record(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 40));
    EXPECT_EQ(dwordAt(record, 0), n);
    EXPECT_EQ(dwordAt(record, 4), 1000u * n + 500);
    EXPECT_EQ(dwordAt(record, 8), frames[n].size());
    EXPECT_EQ(dwordAt(record, 12), kRawFrameMagic);
    EXPECT_EQ(record[16], 1);
    EXPECT_EQ(record[17], 2);
    EXPECT_EQ(record[18], 3);
    for (std::size_t i = 19; i < 24; ++i) EXPECT_EQ(record[i], 0);
    EXPECT_EQ(dwordAt(record, 24), 10u);
    EXPECT_EQ(dwordAt(record, 36), 13u);
    at += 40;
    EXPECT_TRUE(std::equal(frames[n].begin(), frames[n].end(), b.begin() + static_cast<long>(at))) << n;
    at += frames[n].size();
    EXPECT_TRUE(std::equal(record.begin(), record.end(), b.begin() + static_cast<long>(at))) << n;
    at += 40;
  }
  // The last trailing record must end exactly at the end of the file, with nothing appended.
  EXPECT_EQ(at, b.size());
}

TEST_F(RawStreamWriterTest, ShortFormStampsTheLocalDate) {
  const auto file = dir_ / "short.raw";
  std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  {
    CRawStreamFileWriter writer(file, 0, 0);
    const std::vector<BYTE> frame{9, 8, 7};
    // This form takes only two byte values: record byte 18 stays 0, and the four trailing values
    // hold the local date, with the year at 24, the month at 26 and the milliseconds at 38.
    ASSERT_EQ(writer.WriteFrame(frame, 4, 5), 1);
  }
  const auto b = readAll(file);
  ASSERT_EQ(b.size(), kRawFileHeaderSize + 2 * kRawFrameRecordSize + 3);
  const std::size_t record = kRawFileHeaderSize;
  EXPECT_EQ(b[record + 16], 4);
  EXPECT_EQ(b[record + 17], 5);
  EXPECT_EQ(b[record + 18], 0);
  EXPECT_EQ(wordAt(b, record + 24), today.tm_year + 1900);
  EXPECT_EQ(wordAt(b, record + 26), today.tm_mon + 1);
  EXPECT_LE(wordAt(b, record + 38), 999);  // milliseconds
}

TEST_F(RawStreamWriterTest, NeverReplacesAnOldFileAndStopsAfterAFailure) {
  std::ofstream(dir_ / "taken.raw") << "old";
  const std::vector<BYTE> frame{1, 2, 3};
  {
    CRawStreamFileWriter writer(dir_ / "taken.raw", 0, 0);
    ASSERT_EQ(writer.WriteFrame(frame, 0, 0), 1);
    // The existing file keeps its 3 bytes, and the writer picks the next free name with a _1
    // suffix.
    EXPECT_EQ(writer.fileName(), dir_ / "taken_1.raw");
  }
  EXPECT_EQ(readAll(dir_ / "taken.raw").size(), 3u);

  CRawStreamFileWriter nowhere(dir_ / "missing" / "x.raw", 0, 0);
  // The folder is missing, so the first write fails. The second write fails even after the folder
  // exists and leaves no file behind, so a failure keeps the writer stopped.
  EXPECT_EQ(nowhere.WriteFrame(frame, 0, 0), 0);
  fs::create_directories(dir_ / "missing");
  EXPECT_EQ(nowhere.WriteFrame(frame, 0, 0), 0);
  EXPECT_FALSE(fs::exists(dir_ / "missing" / "x.raw"));
}

}  // namespace
