/*
 * Checks that timer fields written into a 132-byte DVRREC image land at fixed offsets, with
 * two-byte words stored low byte first.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>

#include "sections/field_descriptor.h"
#include "sections/section_device.h"
#include "sections/section_fields.h"

namespace ts = tavix::sections;

namespace {

// A timer start word goes into "DVRREC" little-endian, two bytes a row from offset 94.
TEST(TimerRowBytes, StartWordLiesLittleEndianAt94) {
  std::array<BYTE, 132> section{};
  const auto device = ts::SectionDevice::For("K41R", "1058");
  // 0x1205 in row 0 is stored as 0x05 at 94, then 0x12 at 95.
  ASSERT_TRUE(ts::WriteNumber(section, ts::FieldId::RecTimerStart, device, 0x1205, 0));
  EXPECT_EQ(section[94], 0x05);
  EXPECT_EQ(section[95], 0x12);
  ASSERT_TRUE(ts::WriteNumber(section, ts::FieldId::RecTimerEnd, device, 0x0930, 6));
  EXPECT_EQ(section[120], 0x30);
  EXPECT_EQ(section[121], 0x09);
  // The on value for row 6 lands in byte 93.
  ASSERT_TRUE(ts::WriteNumber(section, ts::FieldId::RecTimerOn, device, 10, 6));
  EXPECT_EQ(section[93], 10);
}

}  // namespace
