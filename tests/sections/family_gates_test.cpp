/*
 * Tests that fields gated by product family and firmware are reachable only through devices that
 * admit them. A table of refused field and device pairs checks that reads and writes fail and
 * leave random images untouched. Other tests show shared bytes taking each family's meaning, the
 * PPPoE layout switching at its firmware boundaries, and every admitted write changing only its
 * own element's bytes. Images come from Random and Zeroed, and Changed lists the byte positions
 * that differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/field_table.h"
#include "sections/section_fields.h"
#include "section_test_support.h"

namespace tavix::sections::test {
namespace {

using Bytes = std::vector<BYTE>;

// Fields that exist only on some families or firmware: through any other device a write changes
// nothing and a read gives nothing.
struct WrongDevice {
  // The field that must be refused.
  FieldId id;
  // Product and firmware of a device that does not admit the field; some pairs sit just across a
  // firmware boundary.
  std::string_view product;
  std::string_view firmware;
};
constexpr WrongDevice kWrongDevices[] = {
    {FieldId::IpBitRate, "K41R", "2999"},          {FieldId::IpBitRate, "K47R", "3000"},
    {FieldId::SystemTitle, "H61N", "1100"},        {FieldId::SystemTitle, "P20T", "1100"},
    {FieldId::SystemMailFromExtension, "K41R", "1100"}, {FieldId::SystemMailFromExtension, "K47R", "1002"},
    {FieldId::SntpServer, "K41R", "1000"},         {FieldId::SntpMailFromExtension, "K41R", "1026"},
    {FieldId::SntpMailFromExtension, "K47R", "1100"}, {FieldId::Rs485BusId, "K47R", "1100"},
    {FieldId::Rs485Protocol, "K47R", "1100"},      {FieldId::Rs485Channel1Name, "K41R", "1100"},
    {FieldId::Rs485Channel1Name, "K47R", "1009"},  {FieldId::Rs485Channel2Name, "H65N", "1100"},
    {FieldId::AlarmInput, "K47R", "1100"},         {FieldId::AlarmVideoSource, "K41R", "1100"},
    {FieldId::AlarmDuration, "XXXX", "1100"},      {FieldId::LiveBrightness, "K47R", "1100"},
    {FieldId::LiveMotionRow, "P20T", "1100"},      {FieldId::RecTimerStart, "H61N", "1100"},
    {FieldId::PeriBaudRate, "K41R", "1100"},       {FieldId::PeriBusId, "P20T", "1100"},
    // The time-server fields belong to the K47R and P20T page; a recorder keeps only the mail-from
    // extension at those bytes.
    {FieldId::SntpZoneHour, "K41R", "1100"},       {FieldId::SntpZoneMinute, "H61N", "1100"},
    {FieldId::SntpZoneIndex, "K45R", "1100"},      {FieldId::SntpCorrectionMode, "H63N", "1100"},
    {FieldId::SntpServer, "H65N", "1100"},         {FieldId::SntpServer, "XXXX", "1100"},
    {FieldId::SntpZoneHour, "XXXX", "1100"},
};

// A field can appear in several table entries, so every entry with this id is tried against the
// wrong device.
TEST(FamilyGates, WritingThroughTheWrongDeviceChangesNothing) {
  for (const auto& w : kWrongDevices) {
    const SectionDevice device = Device(w.product, w.firmware);
    ASSERT_EQ(FindField(w.id, device), nullptr) << int(w.id) << " " << w.product << " " << w.firmware;
    // Every section the field may live in, with bytes that would reveal a write.
    for (const auto& f : kFieldTable) {
      if (f.id != w.id) continue;
      // Random bytes with seed 21, so any stray write shows up in the comparison.
      Bytes image = Random(f.section, 21);
      const Bytes before = image;
      EXPECT_FALSE(WriteNumber(image, w.id, device, 1)) << int(w.id);
      EXPECT_FALSE(WriteText(image, w.id, device, "x")) << int(w.id);
      EXPECT_FALSE(ReadNumber(image, w.id, device)) << int(w.id);
      EXPECT_FALSE(ReadText(image, w.id, device)) << int(w.id);
      EXPECT_EQ(image, before) << int(w.id);
    }
  }
}

// Bytes 9 of "ALARM" and 44-59 of "RS485" mean different things by family: each family's writer
// reaches only its own meaning.
TEST(FamilyGates, SharedBytesFollowTheFamily) {
  Bytes alarm = Zeroed(SectionId::Alarm);
  // K47R writes the video source at byte 9, and K41R reads the same byte as alarm input element 1.
  ASSERT_TRUE(WriteNumber(alarm, FieldId::AlarmVideoSource, Device("K47R"), 0x05));
  EXPECT_EQ(ReadNumber(alarm, FieldId::AlarmInput, Device("K41R"), 1), 2);  // 5 is no mode: OFF
  // The K41R alarm input starts at byte 8, so element 1 is byte 9 again and K47R then reads 1
  // there.
  ASSERT_TRUE(WriteNumber(alarm, FieldId::AlarmInput, Device("K41R"), 1, 1));
  EXPECT_EQ(ReadNumber(alarm, FieldId::AlarmVideoSource, Device("K47R")), 1);

  Bytes rs485 = Zeroed(SectionId::Rs485);
  ASSERT_TRUE(WriteText(rs485, FieldId::Rs485Channel1Name, Device("K47R", "1010"), "AB"));
  // Only the two characters change, because the terminator falls on a byte that is already zero.
  EXPECT_EQ(Changed(Zeroed(SectionId::Rs485), rs485), (std::vector<std::size_t>{44, 45}));
  // K41R reads byte 44 as its first RS485 protocol element, which now holds 'A'.
  EXPECT_EQ(ReadNumber(rs485, FieldId::Rs485Protocol, Device("K41R")), 'A');
}

// The newer layout from "1052" on recorders and from "1007" on the others.
TEST(FamilyGates, PppoeLayoutsAtTheirFirmwareBoundaries) {
  struct Layout {
    std::string_view product, firmware;
    std::size_t userAt, passwordAt, width;
  };
  // Each pair of rows sits on either side of a boundary. The old layout has 16-byte fields at 36
  // and 52, and the new one has 32-byte fields at 4 and 36.
  constexpr Layout kLayouts[] = {{"K41R", "1051", 36, 52, 16}, {"K41R", "1052", 4, 36, 32},
                                 {"K45R", "1100", 4, 36, 32},  {"K47R", "1006", 36, 52, 16},
                                 {"K47R", "1007", 4, 36, 32},  {"P20T", "1006", 36, 52, 16},
                                 {"H63N", "1007", 4, 36, 32},  {"H61N", "0999", 36, 52, 16}};
  for (const auto& l : kLayouts) {
    const SectionDevice device = Device(l.product, l.firmware);
    Bytes pppoe = Zeroed(SectionId::Pppoe);
    // width - 1 characters is the longest text that still leaves room for the terminator.
    const std::string user(l.width - 1, 'u');
    ASSERT_TRUE(WriteText(pppoe, FieldId::PppoeUser, device, user)) << l.product << " " << l.firmware;
    ASSERT_TRUE(WriteText(pppoe, FieldId::PppoePassword, device, "pw")) << l.product << " " << l.firmware;
    // A text of the full width is refused, and the comparison below shows the image keeps the
    // earlier text.
    EXPECT_FALSE(WriteText(pppoe, FieldId::PppoeUser, device, std::string(l.width, 'u')));
    Bytes want = Zeroed(SectionId::Pppoe);
    // The expected image holds only the user text and "pw" at the layout's offsets, with every
    // other byte zero.
    std::fill_n(want.begin() + static_cast<std::ptrdiff_t>(l.userAt), l.width - 1, BYTE('u'));
    want[l.passwordAt] = 'p';
    want[l.passwordAt + 1] = 'w';
    EXPECT_EQ(pppoe, want) << l.product << " " << l.firmware;
    EXPECT_EQ(ReadText(pppoe, FieldId::PppoeUser, device), user);
  }
}

// A section received with bytes no field names keeps them, whichever field is written.
TEST(FamilyGates, WritesKeepEveryOtherByte) {
  const std::string_view products[] = {"K41R", "K47R", "H61N", "P20T", "XXXX"};
  unsigned seed = 1;
  for (std::string_view product : products) {
    // Firmware 3100 is above every firmware boundary these tests use.
    const SectionDevice device = Device(product, "3100");
    for (const auto& f : kFieldTable) {
      // Read-only fields and fields the device does not admit cannot be written, so they are
      // skipped.
      if (!Admits(f.gate, device) || f.readOnly) continue;
      // Tests the first and the last element of each array field, each with a fresh random image.
      for (int index : {0, f.count - 1}) {
        Bytes image = Random(f.section, ++seed);
        const Bytes before = image;
        const bool written = f.encoding == Encoding::Text ? WriteText(image, f.id, device, "v", index)
                                                          : WriteNumber(image, f.id, device, f.max, index);
        ASSERT_TRUE(written) << int(f.id) << " " << product;
        // Element index starts at offset + index * stride and covers width bytes; any changed byte
        // outside that span fails the test.
        const std::size_t at = f.offset + static_cast<std::size_t>(index) * f.stride;
        for (std::size_t i : Changed(before, image))
          ASSERT_TRUE(i >= at && i < at + f.width) << int(f.id) << " " << product << " changed byte " << i;
      }
    }
  }
}

}  // namespace
}  // namespace tavix::sections::test
