/*
 * Tests the recording file and its helpers. RecordTimeText writes a two-digit year and zero-padded
 * fields, and AddressBytes splits dotted text into four bytes. Create adds _1, _2 to a name
 * already taken and fails without its folder. The layout test writes in the order Create,
 * AllocateIndex, WriteFileHeader, WriteFrame, then Finish with the frame count and the last stamp.
 * It then checks the bytes directly and through ReadLmr, which checks the header, the records, the
 * end marks and the index against the frames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "settings/temp_folder.h"
#include "stream/lmr_reader.h"
#include "stream/record_file.h"

using tavix::stream::AddressBytes;
using tavix::stream::RECORD_KIND_ALARM;
using tavix::stream::RECORD_KIND_MANUAL;
using tavix::stream::RecordFile;
using tavix::stream::RecordTimeText;

namespace {

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  std::vector<BYTE> Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  tavix::test::TempFolder temp_;
  std::filesystem::path dir_ = temp_.path();
};

TEST(RecordTimeText, IsTwoDigitsEach) {
  SYSTEMTIME t;
  t.wYear = 2007, t.wMonth = 2, t.wDay = 12, t.wHour = 9, t.wMinute = 30, t.wSecond = 15;
  EXPECT_EQ(RecordTimeText(t), "070212T093015");
  // The year keeps only its last two digits, so 2100 prints as 00.
  t.wYear = 2100, t.wMonth = 12, t.wDay = 31, t.wHour = 23, t.wMinute = 59, t.wSecond = 59;
  EXPECT_EQ(RecordTimeText(t), "001231T235959");
}

TEST(AddressBytes, SplitsDottedText) {
  struct Case {
    const char* text;
    BYTE want[4];
  };
  // Empty parts are skipped ("10..2" gives 10, 2, 0, 0), parts after the fourth are dropped, and
  // missing parts stay 0. 300 is stored modulo 256 as 44.
  const Case cases[] = {{"192.168.1.10", {192, 168, 1, 10}},
                        {"", {0, 0, 0, 0}},
                        {"10..2", {10, 2, 0, 0}},
                        {"1.2.3.4.5", {1, 2, 3, 4}},
                        {"300.1.1.1", {44, 1, 1, 1}}};
  for (const Case& c : cases) {
    BYTE got[4];
    AddressBytes(c.text, got);
    EXPECT_EQ(std::memcmp(got, c.want, 4), 0) << c.text;
  }
}

TEST_F(RecordFileTest, TakenNameGetsANumber) {
  RecordFile a, b, c;
  ASSERT_TRUE(a.Create(dir_.string(), "USER_MJPEG_070212T093015_UR"));
  // The folder given with a trailing slash names the same file as the one without it, so the
  // second file already gets _1.
  ASSERT_TRUE(b.Create(dir_.string() + "/", "USER_MJPEG_070212T093015_UR"));
  ASSERT_TRUE(c.Create(dir_.string(), "USER_MJPEG_070212T093015_UR"));
  EXPECT_EQ(std::filesystem::path(a.Path()).filename(), "USER_MJPEG_070212T093015_UR.lmr");
  EXPECT_EQ(std::filesystem::path(b.Path()).filename(), "USER_MJPEG_070212T093015_UR_1.lmr");
  EXPECT_EQ(std::filesystem::path(c.Path()).filename(), "USER_MJPEG_070212T093015_UR_2.lmr");
}

TEST_F(RecordFileTest, MissingFolderFails) {
  RecordFile f;
  EXPECT_FALSE(f.Create((dir_ / "missing").string(), "X"));
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(RecordFileTest, FrameRecordsHaveTheirFixedLayout) {
  RecordFile f;
  ASSERT_TRUE(f.Create(dir_.string(), "layout"));
  ASSERT_EQ(f.AllocateIndex(), 1);
  const BYTE address[4] = {192, 168, 1, 10};
  // The header is 90 bytes, and only the user name's first 16 characters are stored.
  ASSERT_EQ(f.WriteFileHeader(RECORD_KIND_ALARM, "a-user-name-longer-than-16", address), 90);
  FrameDescriptor d;
  d.dwSequence = 1;
  d.wWidth = 640;
  d.wHeight = 240;
  d.dwTimeStamp = 0x01020304;
  d.bChannel = 2;
  const BYTE jpeg[] = {0xFF, 0xD8, 0xFF, 0xDB, 0x00};
  // A frame with a picture takes a 31-byte record plus its bytes (31 + 5). The frame without a
  // picture takes 32 bytes, with no frame bytes stored.
  ASSERT_EQ(f.WriteFrame(d, jpeg, sizeof jpeg), 31u + sizeof jpeg);
  d.dwSequence = 2;
  d.dwNoPicture = 1;
  ASSERT_EQ(f.WriteFrame(d, jpeg, sizeof jpeg), 32u);
  ASSERT_TRUE(f.Finish(2, d.dwTimeStamp));

  const std::vector<BYTE> b = Bytes(f.Path());
  const std::vector<BYTE> picture(b.begin() + 90, b.begin() + 90 + 31);
  // 640 is stored as 0x80 0x02 and 240 as 0xF0 0x00, both little-endian, followed by the stamp and
  // the channel; bytes 27 and 28 are replaced by the check sum below.
  const std::vector<BYTE> wantPicture = {0xFF, 0x00, 0x00, 0xE0, 1, 0, 0, 0, 5, 0, 0, 0, 0x80, 0x02, 0xF0, 0x00,
                                         0x04, 0x03, 0x02, 0x01, 2, 0, 5, 0x4E, 0x51, 29, 0, 0, 0, 0xFF, 0xFF};
  std::vector<BYTE> checked = wantPicture;
  unsigned sum = 0;
  // The check sum is the sum of the record's first 27 bytes, stored low byte first.
  for (int i = 0; i < 27; ++i) sum += wantPicture[i];
  checked[27] = static_cast<BYTE>(sum), checked[28] = static_cast<BYTE>(sum >> 8);
  EXPECT_EQ(picture, checked);
  // The frame without picture: extra byte 1, mask with 0x800, no frame bytes.
  const std::size_t at = 90 + 31 + sizeof jpeg;
  EXPECT_EQ(b[at + 1], 0x08);
  EXPECT_EQ(b[at + 8], 0);
  EXPECT_EQ(b[at + 23], 1);
  EXPECT_EQ(b[at + 26], 30);

  const LmrFile lmr = ReadLmr(f.Path());
  ASSERT_EQ(lmr.error, "");
  ASSERT_EQ(lmr.frames.size(), 2u);
  EXPECT_EQ(std::memcmp(lmr.header.szUserName, "a-user-name-long", 16), 0);
  EXPECT_EQ(lmr.header.bKind, RECORD_KIND_ALARM);
  // The index holds each frame's offset: 90 for the first frame and 90 + 31 + 5 = 126 for the
  // second.
  EXPECT_EQ(lmr.index, (std::vector<DWORD>{90, 90 + 31 + sizeof jpeg}));
}

TEST_F(RecordFileTest, EmptyRecordingIsStillWellFormed) {
  RecordFile f;
  ASSERT_TRUE(f.Create(dir_.string(), "empty"));
  ASSERT_EQ(f.AllocateIndex(), 1);
  const BYTE address[4] = {};
  ASSERT_EQ(f.WriteFileHeader(RECORD_KIND_MANUAL, "mopel", address), 90);
  ASSERT_TRUE(f.Finish(0, 0));
  const LmrFile lmr = ReadLmr(f.Path());
  EXPECT_EQ(lmr.error, "");
  EXPECT_TRUE(lmr.frames.empty());
  // Even with no frames the file is 4 bytes longer than its 90-byte header.
  EXPECT_EQ(std::filesystem::file_size(f.Path()), 94u);
}

}  // namespace
