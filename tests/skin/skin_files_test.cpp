// The skin the build generates beside the executable holds every picture the tables
// name, as a 24-bit BMP of the size the tables give it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ptz/device_type_table.h"
#include "skin/layout_table.h"
#include "skin/skin_names.h"
#include "skin/skin_path.h"

using tavix::ptz::DeviceTypeRow;
using tavix::ptz::PanelRect;
using tavix::ptz::kPanelPictureSlots;
using tavix::ptz::kPanelPicturesPerGroup;
using tavix::skin::HoverPictures;
using tavix::skin::kAlarmIconPicture;
using tavix::skin::kBackgroundPictures;
using tavix::skin::kLayoutColumnGroupCount;
using tavix::skin::kOnlineUserIconPicture;
using tavix::skin::kPanelDownPictures;
using tavix::skin::kPanelSetOfColumnGroup;
using tavix::skin::kPanelUpPictures;
using tavix::skin::kPowerPictures;
using tavix::skin::kTitleBarPictures;
using tavix::skin::kTurboArrowKeys;
using tavix::skin::kTurboArrowPictures;
using tavix::skin::kTurboZoomFocusKeys;
using tavix::skin::kTurboZoomFocusPictures;
using tavix::skin::LAYOUT_COLLAPSE_BUTTON;
using tavix::skin::LAYOUT_COLLAPSED_RECT;
using tavix::skin::LAYOUT_EXPAND_BUTTON;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LAYOUT_ONLINE_ICON_RECT;
using tavix::skin::LAYOUT_POWER_BUTTON;
using tavix::skin::LAYOUT_STATUS_RECT;
using tavix::skin::LAYOUT_TITLE_BUTTONS;
using tavix::skin::LayoutTableRow;

namespace {

// Fields default to zero, so a missing or non-BMP file reads as 0x0x0 and fails any real
// expectation; the defaulted == compares all three fields.
struct BmpSize {
  std::int32_t width = 0, height = 0;
  std::uint16_t bits = 0;
  bool operator==(const BmpSize&) const = default;
};

// Lets gtest print a failed comparison as width x height x bits.
std::ostream& operator<<(std::ostream& out, const BmpSize& size) {
  return out << size.width << "x" << size.height << "x" << size.bits;
}

// Assembles a little-endian value from its last byte to its first; bytes 0x20, 0x03 with count 2
// give 0x0320, which is 800.
std::uint32_t Le(const unsigned char* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Width, height and bit depth from the file and information headers; zeros when the file
// is missing or is no BMP.
BmpSize ReadBmpSize(std::string_view name) {
  // The picture name is resolved against the executable folder the build passes in TAVIX_BIN_DIR.
  std::ifstream file(tavix::skin::ResolveSkinPath(name, TAVIX_BIN_DIR), std::ios::binary);
  // Thirty bytes cover the 14-byte file header and the information header through the bit count at
  // offset 28, after width at 18 and height at 22; a short read or a first pair other than BM
  // returns all zeros.
  std::array<unsigned char, 30> header{};
  if (!file.read(reinterpret_cast<char*>(header.data()), header.size()) || header[0] != 'B' || header[1] != 'M')
    return {};
  // Height is read as a signed 32-bit value, so a picture stored top-down reports a negative
  // height and does not match.
  return {static_cast<std::int32_t>(Le(&header[18], 4)), static_cast<std::int32_t>(Le(&header[22], 4)),
          static_cast<std::uint16_t>(Le(&header[28], 2))};
}

// gtest builds a new fixture for each test, so checked_ starts empty in each test.
class SkinFiles : public ::testing::Test {
 protected:
  void Expect(std::string_view name, int width, int height) {
    // Only the first expectation for a name is checked; a later call with another size for the
    // same name returns here and is never compared.
    if (!checked_.emplace(name).second) return;
    // Every skin picture is expected at 24 bits per pixel.
    EXPECT_EQ(ReadBmpSize(name), (BmpSize{width, height, 24})) << name;
  }
  void Expect(std::string_view name, const PanelRect& rect) { Expect(name, rect.width(), rect.height()); }
  // Reads four layout columns holding edges, as left, top, right and bottom.
  static PanelRect Columns(const LayoutTableRow& row, std::size_t column) {
    return {row[column], row[column + 1], row[column + 2], row[column + 3]};
  }
  // Button columns hold width and height in their third and fourth words; only the size matters
  // here, so the origin is set to zero.
  static PanelRect Button(const LayoutTableRow& row, std::size_t column) {
    return {0, 0, row[column + 2], row[column + 3]};
  }

 private:
  std::set<std::string, std::less<>> checked_;
};

// Each picture slot is checked against the rectangle of its group, slot / kPanelPicturesPerGroup.
TEST_F(SkinFiles, EveryPanelKeyPictureHasItsRectanglesSize) {
  for (const DeviceTypeRow& row : DeviceTypeTable)
    for (const PanelButtonDesc& key : row.buttons)
      for (std::size_t slot = 0; slot < kPanelPictureSlots; ++slot)
        if (!key.lpsz_Pictures[slot].empty())
          Expect(key.lpsz_Pictures[slot], key.rc_Layout[slot / kPanelPicturesPerGroup]);
}

// Layout rows 0 to kLayoutColumnGroupCount - 1 stand for their column groups, since later rows
// repeat them.
TEST_F(SkinFiles, EveryWindowPictureHasItsLayoutSize) {
  for (std::size_t group = 0; group < kLayoutColumnGroupCount; ++group) {
    const LayoutTableRow& row = LayoutTable[group];
    Expect(kBackgroundPictures[group].background, Columns(row, LAYOUT_COLLAPSED_RECT));
    Expect(kBackgroundPictures[group].backgroundEx, Columns(row, LAYOUT_EXPANDED_RECT));
    Expect(kBackgroundPictures[group].statusBar, Columns(row, LAYOUT_STATUS_RECT));
    // Panel and arrow pictures are chosen by the panel set mapped from the group, and the arrow
    // rectangles come from device type 2's keys listed in kTurboArrowKeys, indexed by that set.
    const std::size_t set = kPanelSetOfColumnGroup[group];
    Expect(kPanelUpPictures[set].normal, Button(row, LAYOUT_EXPAND_BUTTON));
    Expect(kPanelUpPictures[set].hover, Button(row, LAYOUT_EXPAND_BUTTON));
    Expect(kPanelDownPictures[set].normal, Button(row, LAYOUT_COLLAPSE_BUTTON));
    Expect(kPanelDownPictures[set].hover, Button(row, LAYOUT_COLLAPSE_BUTTON));
    for (std::size_t arrow = 0; arrow < kTurboArrowKeys.size(); ++arrow) {
      const PanelRect& rect = DeviceTypeTable[2].buttons[kTurboArrowKeys[arrow]].rc_Layout[set];
      Expect(kTurboArrowPictures[set][arrow].normal, rect);
      Expect(kTurboArrowPictures[set][arrow].hover, rect);
    }
  }
  // Pictures that have one size for every group are checked against row 0 only.
  const LayoutTableRow& vga = LayoutTable[0];
  Expect(kOnlineUserIconPicture, Columns(vga, LAYOUT_ONLINE_ICON_RECT));
  Expect(kAlarmIconPicture, Columns(vga, LAYOUT_ONLINE_ICON_RECT));
  for (const HoverPictures& title : kTitleBarPictures) {
    // The title buttons' width and height sit in the third and fourth words from
    // LAYOUT_TITLE_BUTTONS.
    Expect(title.normal, vga[LAYOUT_TITLE_BUTTONS + 2], vga[LAYOUT_TITLE_BUTTONS + 3]);
    Expect(title.hover, vga[LAYOUT_TITLE_BUTTONS + 2], vga[LAYOUT_TITLE_BUTTONS + 3]);
  }
  // Unlike the other buttons, the power button's width and height are the first two words from
  // LAYOUT_POWER_BUTTON.
  for (std::string_view power : kPowerPictures) Expect(power, vga[LAYOUT_POWER_BUTTON], vga[LAYOUT_POWER_BUTTON + 1]);
  for (std::size_t i = 0; i < kTurboZoomFocusKeys.size(); ++i) {
    // Zoom and focus pictures take their size from device type 8's keys listed in
    // kTurboZoomFocusKeys, at rc_Layout[0].
    const PanelRect& rect = DeviceTypeTable[8].buttons[kTurboZoomFocusKeys[i]].rc_Layout[0];
    Expect(kTurboZoomFocusPictures[i].normal, rect);
    Expect(kTurboZoomFocusPictures[i].hover, rect);
  }
}

}  // namespace
