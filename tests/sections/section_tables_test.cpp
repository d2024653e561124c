/*
 * Checks the section tables and the helpers that encode values into section byte images: zone
 * rows, motion-grid bits, alarm addresses, image sizes and timer words. Each test writes through a
 * helper, compares exact bytes or decoded values, and checks that out-of-range input is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/alarm_address.h"
#include "sections/image_size_block.h"
#include "sections/motion_grid.h"
#include "sections/section_fields.h"
#include "sections/timer_time.h"
#include "sections/zone_table.h"
#include "section_test_support.h"

namespace tavix::sections::test {
namespace {

using Bytes = std::vector<BYTE>;

TEST(ZoneTable, RowsCarryTheirTextsOffsets) {
  struct Row {
    int position;
    std::int8_t hour, minute;
  };
  // Hour and minute both carry the sign: position 18 is -3 h -30 min.
  constexpr Row kRows[] = {{0, -12, 0}, {18, -3, -30}, {25, 0, 0}, {26, 0, 0},
                           {42, 3, 30}, {49, 5, 45},   {53, 6, 30}, {74, 13, 0}};
  for (const auto& r : kRows) {
    EXPECT_EQ(kZoneTable[r.position].stringId, 8448u + r.position);
    EXPECT_EQ(kZoneTable[r.position].hour, r.hour) << r.position;
    EXPECT_EQ(kZoneTable[r.position].minute, r.minute) << r.position;
  }
  // Rows must be sorted by total minutes, ties allowed; position 18 totals -3 * 60 - 30 = -210.
  for (int i = 1; i < kZoneCount; ++i)
    EXPECT_LE(kZoneTable[i - 1].hour * 60 + kZoneTable[i - 1].minute, kZoneTable[i].hour * 60 + kZoneTable[i].minute);
}

TEST(ZoneTable, WritesOffsetsAndPosition) {
  const SectionDevice device = Device("K47R");
  Bytes sntp = Random(SectionId::Sntp, 2);
  const Bytes before = sntp;
  ASSERT_TRUE(WriteZone(sntp, device, 18));
  // Hour -3 and minute -30 are stored as signed bytes, 0xFD and 0xE2, and the position lands at
  // offset 5; the random image shows that no other byte moved.
  EXPECT_EQ(sntp[2], 0xFD);
  EXPECT_EQ(sntp[3], 0xE2);
  EXPECT_EQ(sntp[5], 18);
  EXPECT_EQ(Changed(before, sntp).size(), 3u);
  // 75 lies past the last row, 74, and is refused like -1.
  EXPECT_FALSE(WriteZone(sntp, device, 75));
  EXPECT_FALSE(WriteZone(sntp, device, -1));
}

// Row words are big-endian; bit c is cell c, and a set bit is a cell left out.
TEST(MotionGrid, CellsAreBitsOfBigEndianRows) {
  const SectionDevice dvr = Device("K41R");
  Bytes live = Zeroed(SectionId::DvrLive);
  // Writing false sets the cell's bit; the zeroed image starts with every cell included.
  ASSERT_TRUE(WriteMotionCell(live, dvr, 0, 0, 0, false));
  ASSERT_TRUE(WriteMotionCell(live, dvr, 0, 0, 15, false));
  ASSERT_TRUE(WriteMotionCell(live, dvr, 2, 11, 8, false));
  // Column 15 is the word's top bit (0x80 in the first byte) and column 0 its lowest (0x01 in the
  // second); channel 2, row 11 lies 48 + 22 bytes on, and column 8 is bit 0 of that word's first
  // byte.
  EXPECT_EQ(live[388], 0x80);
  EXPECT_EQ(live[389], 0x01);
  EXPECT_EQ(live[388 + 48 + 22], 0x01);
  EXPECT_EQ(live[388 + 48 + 23], 0x00);
  EXPECT_EQ(ReadMotionCell(live, dvr, 0, 0, 15), false);
  EXPECT_EQ(ReadMotionCell(live, dvr, 0, 0, 14), true);
  ASSERT_TRUE(WriteMotionCell(live, dvr, 0, 0, 15, true));
  EXPECT_EQ(live[388], 0x00);

  struct Outside {
    int channel, row, column;
  };
  // Valid ranges are channel 0-15, row 0-11 and column 0-15; one past either end of any range is
  // refused by both calls.
  constexpr Outside kOutside[] = {{16, 0, 0}, {-1, 0, 0}, {0, 12, 0}, {0, -1, 0}, {0, 0, 16}, {0, 0, -1}};
  for (const auto& o : kOutside) {
    EXPECT_FALSE(ReadMotionCell(live, dvr, o.channel, o.row, o.column));
    EXPECT_FALSE(WriteMotionCell(live, dvr, o.channel, o.row, o.column, true));
  }
  EXPECT_FALSE(ReadMotionCell(live, Device("K47R"), 0, 0, 0));
}

TEST(AlarmAddress, StoredFormNamesTheMailbox) {
  struct Form {
    std::string_view bare, stored;
  };
  // The text before '@' becomes a name ahead of the bracketed address; with no '@', or nothing
  // before it, only the brackets are added, and an empty address stays empty.
  constexpr Form kForms[] = {{"alarm@site.test", "alarm <alarm@site.test>"},
                             {"no-at-sign", "<no-at-sign>"},
                             {"@site.test", "<@site.test>"},
                             {"", ""}};
  for (const auto& f : kForms) {
    EXPECT_EQ(StoredAlarmAddress(f.bare), f.stored);
    EXPECT_EQ(BareAlarmAddress(f.stored), f.bare);
  }
  EXPECT_EQ(BareAlarmAddress("plain@site.test"), "plain@site.test");

  const SectionDevice device = Device("K41R");
  Bytes smtp = Zeroed(SectionId::Smtp);
  ASSERT_TRUE(WriteAlarmAddress(smtp, device, 2, "alarm@site.test"));
  EXPECT_EQ(ReadText(smtp, FieldId::SmtpAlarmAddress, device, 2), "alarm <alarm@site.test>");
  EXPECT_EQ(ReadAlarmAddress(smtp, device, 2), "alarm@site.test");
  // A 34-character address with a 10-character name is stored in 10 + 1 + 36 = 47 characters.
  const std::string longest = std::string(10, 'n') + "@" + std::string(23, 'h');
  EXPECT_TRUE(WriteAlarmAddress(smtp, device, 0, longest));
  EXPECT_FALSE(WriteAlarmAddress(smtp, device, 0, longest + "x"));
  EXPECT_EQ(ReadAlarmAddress(smtp, device, 0), longest);
  EXPECT_EQ(ReadAlarmAddress(smtp, device, 4), "");
}

TEST(ImageSizeBlock, SizesBecomeClassesAndCodes) {
  struct Size {
    int width, height;
    Bytes at7to12;
  };
  // Bytes 9 and 10 are width and height over 16 (720 / 16 = 45, 576 / 16 = 36); bytes 7, 8 and 12
  // take the values listed for each size.
  const Size kSizes[] = {{720, 576, {0, 0, 45, 36, 0, 0}}, {704, 480, {0, 0, 44, 30, 0, 0}},
                         {640, 240, {1, 1, 40, 15, 0, 0}}, {352, 288, {2, 1, 22, 18, 0, 0}},
                         {320, 112, {3, 1, 20, 7, 0, 0}},  {176, 144, {4, 1, 11, 9, 0, 1}}};
  const SectionDevice device = Device("K47R");
  for (const auto& s : kSizes) {
    Bytes block = Zeroed(SectionId::ImageSize);
    ASSERT_TRUE(WriteImageSize(block, device, s.width, s.height));
    EXPECT_EQ(Bytes(block.begin() + 7, block.begin() + 13), s.at7to12) << s.width << "x" << s.height;
  }
  Bytes block = Random(SectionId::ImageSize, 8);
  const Bytes before = block;
  EXPECT_FALSE(WriteImageSize(block, device, 800, 600));
  // 704 is a listed width, but 704x600 is not a listed pair; neither refusal touches the random
  // image.
  EXPECT_FALSE(WriteImageSize(block, device, 704, 600));
  EXPECT_EQ(block, before);
}

TEST(TimerTime, HourTimes256PlusMinute) {
  // 8 * 256 + 30 = 2078.
  EXPECT_EQ(TimerTimeValue({8, 30}), 2078);
  EXPECT_EQ(TimerTimeOf(2078).hour, 8);
  EXPECT_EQ(TimerTimeOf(2078).minute, 30);
}

}  // namespace
}  // namespace tavix::sections::test
