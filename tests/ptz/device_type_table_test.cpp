/*
 * Checks the static device-type and user-level tables against literal expectations: row names,
 * numbers and flags, which panel keys each type places and with what flags, the keys' control and
 * string ids, picture paths, screen rectangles and tooltip texts. It also checks how
 * PanelKeyVisible combines a key with a user-level row, and that FindDeviceType and FindUserLevel
 * return null one past their last index. Each expectation table is compared entry by entry, and
 * failures are tagged with the type and key so a wrong cell can be located.
 */
#include "ptz/device_type_table.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ptz/ctrl_file.h"
#include "ptz/user_level_table.h"

using tavix::ptz::DeviceTypeRow;
using tavix::ptz::DEVTYPE_PTZ_PELCO;
using tavix::ptz::FindDeviceType;
using tavix::ptz::FindUserLevel;
using tavix::ptz::kCtrlKeyFirstCommand;
using tavix::ptz::kDeviceTypeCount;
using tavix::ptz::kPanelButtonCount;
using tavix::ptz::kPanelKeyActionPreset;
using tavix::ptz::kPanelKeyAuto;
using tavix::ptz::kPanelKeyLeft;
using tavix::ptz::kPanelKeyLock;
using tavix::ptz::kPanelKeyPtzControl;
using tavix::ptz::kPanelKeyRetr;
using tavix::ptz::kPanelKeySearch;
using tavix::ptz::kPanelKeyTurbo;
using tavix::ptz::kUserLevelCount;
using tavix::ptz::PANELFLAG_NO_PELCO_PROTOCOL;
using tavix::ptz::PanelKeyRect;
using tavix::ptz::PanelKeyTooltip;
using tavix::ptz::PanelKeyTooltipSource;
using tavix::ptz::PanelRect;
using tavix::ptz::PANELSTYLE_NUMBERED;
using tavix::ptz::PANELSTYLE_THREE_PICTURES;
using tavix::ptz::PanelTooltip;
using tavix::ptz::TooltipPart;
using tavix::ptz::USERLEVEL_ROW_GUEST;
using tavix::ptz::USERLEVEL_ROW_HIGH_USER;
using tavix::ptz::USERLEVEL_ROW_NORMAL_USER;
using tavix::ptz::USERLEVEL_ROW_SUPERVISOR;
using tavix::ptz::UserLevelRow;

// The cases sample some rows rather than all of them. Checking row->type as well confirms that
// FindDeviceType(n) returns the row that stores n, not merely a row with the right name.
TEST(DeviceTypeTable, RowsCarryTheirNamesNumbersAndFlags) {
  struct Case {
    std::size_t type;
    std::string_view name;
    DWORD flags;
  };
  constexpr Case kCases[] = {{0, "CAMERA", 3},      {1, "1CH DVR", 1},     {9, "4CH MEPG2 DVR", 1},
                             {10, "4CH NETWORK DVR", 0}, {15, "4CH NETWORK MEPG2 DVR", 1},
                             {16, "H67N", 1},       {17, "PTZ SLAVE BASIC", 0}, {18, "PTZ PELCO", 0},
                             {24, "16CH NETWORK DVR", 0}, {25, "PTZ PELCO D", 0}};
  for (const auto& c : kCases) {
    const DeviceTypeRow* row = FindDeviceType(c.type);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, c.name);
    EXPECT_EQ(row->flags, c.flags) << c.name;
    EXPECT_EQ(row->type, c.type);
  }
  // kDeviceTypeCount is one past the last valid type, so the lookup must refuse it rather than
  // read beyond the table.
  EXPECT_EQ(FindDeviceType(kDeviceTypeCount), nullptr);
  DWORD panelRows = 0;
  // Walks every row, not just the sampled ones, adding each row's DEVTYPEFLAG_PANEL bit to the
  // total.
  for (const auto& row : DeviceTypeTable) panelRows += row.flags & DEVTYPEFLAG_PANEL;
  EXPECT_EQ(panelRows, 12u);
}

// Scans every key of every type. The no-protocol flag must be set exactly on the AUTO key of the
// two Pelco types, so setting it on any other table entry fails here.
TEST(DeviceTypeTable, OnlyThePelcoAutoKeysSkipTheProtocolParameters) {
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    for (std::size_t key = 0; key < kPanelButtonCount; ++key) {
      // The expected value for this cell is true only for kPanelKeyAuto in DEVTYPE_PTZ_PELCO or
      // DEVTYPE_PTZ_PELCO_D.
      const bool pelcoAuto = (type == DEVTYPE_PTZ_PELCO || type == DEVTYPE_PTZ_PELCO_D) && key == kPanelKeyAuto;
      EXPECT_EQ((DeviceTypeTable[type].buttons[key].w_Flags & PANELFLAG_NO_PELCO_PROTOCOL) != 0, pelcoAuto)
          << "type " << type << " key " << key;
    }
  }
  // The AUTO key sends the [AUTO] command.
  EXPECT_EQ(CtrlFileKeywordTable[kPanelKeyAuto + kCtrlKeyFirstCommand], "[AUTO]");
}

// Rank and userLevel rise together: supervisor 60/30, high user 40/20, normal user 20/10 and guest
// 4/0. Each row's index must equal the row id used to look it up.
TEST(UserLevelTable, RowsGiveRankAndUserLevelInRowOrder) {
  struct Case {
    BYTE row, rank, userLevel;
  };
  constexpr Case kCases[] = {{USERLEVEL_ROW_SUPERVISOR, 60, 30},
                             {USERLEVEL_ROW_HIGH_USER, 40, 20},
                             {USERLEVEL_ROW_GUEST, 4, 0},
                             {USERLEVEL_ROW_NORMAL_USER, 20, 10}};
  for (const auto& c : kCases) {
    const UserLevelRow* row = FindUserLevel(c.row);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->index, c.row);
    EXPECT_EQ(row->rank, c.rank);
    EXPECT_EQ(row->userLevel, c.userLevel);
  }
  // kUserLevelCount is past the last row, so the lookup must give null.
  EXPECT_EQ(FindUserLevel(kUserLevelCount), nullptr);
}

namespace {

// The keys each type places, as ranges.
struct PlacedCase {
  std::size_t type;
  // Each pair is an inclusive first/last key range.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
};

// Turns each inclusive pair into every key from first to last, in order; for example
// {{0,3},{42,42}} gives 0,1,2,3,42. The ranges must be ascending and disjoint to match PlacedKeys,
// which yields keys in ascending order.
std::vector<std::size_t> Expand(const PlacedCase& c) {
  std::vector<std::size_t> keys;
  for (auto [first, last] : c.ranges)
    for (std::size_t key = first; key <= last; ++key) keys.push_back(key);
  return keys;
}

// Lists, in ascending order, every key of the type whose w_Flags has PANELFLAG_PLACED set.
std::vector<std::size_t> PlacedKeys(std::size_t type) {
  std::vector<std::size_t> keys;
  for (std::size_t key = 0; key < kPanelButtonCount; ++key)
    if (DeviceTypeTable[type].buttons[key].w_Flags & PANELFLAG_PLACED) keys.push_back(key);
  return keys;
}

}  // namespace

// Each type number from 0 through 25 appears once, and types with identical layouts sit next to
// each other (2 and 10, 5 and 13, 6 and 24). Type 0 places no keys at all.
TEST(DeviceTypeTable, EachTypePlacesItsKeys) {
  const PlacedCase cases[] = {
      {0, {}},
      {1, {{45, 59}}},
      {2, {{0, 3}, {34, 35}, {42, 42}, {44, 59}}},
      {10, {{0, 3}, {34, 35}, {42, 42}, {44, 59}}},
      {3, {{0, 3}, {22, 22}, {34, 35}, {44, 59}}},
      {4, {{0, 3}, {18, 18}, {21, 21}, {42, 42}, {44, 59}}},
      {5, {{0, 8}, {18, 19}, {21, 21}, {42, 44}, {46, 59}}},
      {13, {{0, 8}, {18, 19}, {21, 21}, {42, 44}, {46, 59}}},
      {6, {{0, 15}, {18, 21}, {42, 44}, {46, 59}}},
      {24, {{0, 15}, {18, 21}, {42, 44}, {46, 59}}},
      {7, {{0, 3}, {24, 24}, {28, 28}, {44, 59}}},
      {8, {{0, 15}, {24, 24}, {30, 33}, {46, 46}, {54, 59}, {62, 63}}},
      {25, {{0, 15}, {24, 24}, {30, 33}, {46, 46}, {54, 59}, {62, 63}, {67, 67}}},
      {9, {{0, 3}, {34, 35}, {39, 39}, {41, 42}, {44, 45}, {47, 47}, {49, 59}}},
      {11, {{0, 15}, {24, 24}, {30, 33}, {46, 46}, {54, 60}, {62, 63}}},
      {12, {{0, 3}, {21, 22}, {28, 28}, {44, 59}}},
      {14, {{0, 15}, {18, 20}, {25, 25}, {34, 35}, {45, 60}, {64, 66}}},
      {15, {{0, 3}, {34, 35}, {39, 39}, {41, 42}, {44, 45}, {47, 47}, {49, 61}}},
      {16, {{0, 3}, {34, 35}, {39, 39}, {41, 42}, {44, 45}, {47, 47}, {49, 60}}},
      {17, {{0, 15}, {24, 24}, {30, 33}, {46, 46}, {54, 60}, {62, 64}}},
      {18, {{0, 15}, {24, 24}, {30, 33}, {46, 46}, {54, 60}, {62, 63}, {67, 67}}},
      {19, {{0, 15}, {18, 20}, {25, 25}, {34, 35}, {45, 61}, {64, 66}}},
      {20, {{0, 7}, {18, 20}, {25, 25}, {34, 35}, {45, 60}, {64, 66}}},
      {21, {{0, 3}, {18, 18}, {25, 25}, {34, 35}, {45, 60}, {64, 66}}},
      {22, {{0, 7}, {18, 20}, {25, 25}, {34, 35}, {45, 61}, {64, 66}}},
      {23, {{0, 3}, {18, 18}, {25, 25}, {34, 35}, {45, 61}, {64, 66}}},
  };
  // Comparing whole vectors makes an extra placed key fail just as a missing one does.
  for (const auto& c : cases) EXPECT_EQ(PlacedKeys(c.type), Expand(c)) << "type " << c.type;
}

// Each case names one key and the types in which that key's w_Flags must equal the given value
// exactly. The same key can carry different flags in different types, as with kPanelKeyTurbo at
// 0x010B in type 1 but 0x0007 in type 14.
TEST(DeviceTypeTable, KeysCarryTheirFlagsPerType) {
  struct Case {
    std::size_t key;
    std::vector<std::size_t> types;
    WORD flags;
  };
  // Key 0 has no flags in types 0 and 1, which agrees with neither type placing key 0 in the
  // placement test.
  const Case cases[] = {
      {0, {0, 1}, 0x0000},
      {0, {2, 6, 8, 23}, 0x0003},
      {47, {1, 2, 9, 24}, 0x0007},
      {kPanelKeyLeft, {1, 8, 25}, 0x0007},
      {kPanelKeyTurbo, {1, 2, 8, 11, 15, 16, 17, 18, 21, 23, 25}, 0x010B},
      {kPanelKeyTurbo, {14, 19, 20, 22}, 0x0007},
      {kPanelKeyPtzControl, {11, 17, 18}, 0x010B},
      {kPanelKeyPtzControl, {15, 16}, 0x0103},
      {kPanelKeyPtzControl, {14, 19, 20, 21, 22, 23}, 0x0007},
      {kPanelKeyRetr, {15}, 0x0023},
      {kPanelKeyRetr, {19, 22, 23}, 0x0007},
      {kPanelKeyLock, {15, 16}, 0x0047},
      {kPanelKeyLock, {2, 3}, 0x0007},
      {kPanelKeyAuto, {18, 25}, 0x0203},
      {kPanelKeyAuto, {7, 8, 11, 17}, 0x0003},
      {kPanelKeyActionPreset, {18, 25}, 0x008B},
  };
  for (const auto& c : cases)
    for (std::size_t type : c.types)
      EXPECT_EQ(DeviceTypeTable[type].buttons[c.key].w_Flags, c.flags) << "type " << type << " key " << c.key;
}

// For every type, dw_Index equals the key's position and the 16 channel keys take control ids from
// 8250 upward. Their string ids start at 8333 instead only for the five types listed in ptz. Key
// 20 uses 8573 and the cut8 picture in types 20 and 22, and 8273 with cut16 in all other types;
// its string id always matches its control id.
TEST(DeviceTypeTable, KeysKeepTheirIdsButPresetsAndEightCut) {
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    const bool ptz = type == 8 || type == 11 || type == 17 || type == 18 || type == 25;
    const bool eightCut = type == 20 || type == 22;
    const auto& keys = DeviceTypeTable[type].buttons;
    for (std::size_t key = 0; key < kPanelButtonCount; ++key) EXPECT_EQ(keys[key].dw_Index, key);
    for (std::size_t channel = 0; channel < 16; ++channel) {
      // For example, channel 15 has control id 8265, and in type 8 its string id is 8348.
      EXPECT_EQ(keys[channel].w_ControlId, 8250 + channel);
      EXPECT_EQ(keys[channel].w_StringId, (ptz ? 8333 : 8250) + channel) << "type " << type;
    }
    EXPECT_EQ(keys[20].w_ControlId, eightCut ? 8573 : 8273) << "type " << type;
    EXPECT_EQ(keys[20].w_StringId, keys[20].w_ControlId);
    EXPECT_EQ(keys[20].lpsz_Pictures[0], eightCut ? "BMP\\cut8.bmp" : "BMP\\cut16.bmp");
    const bool pelco = type == DEVTYPE_PTZ_PELCO || type == DEVTYPE_PTZ_PELCO_D;
    // The action/preset key is numbered only in the two Pelco types, while the turbo, PTZ control
    // and RETR keys are numbered in every type.
    EXPECT_EQ(keys[kPanelKeyActionPreset].w_Style, pelco ? PANELSTYLE_NUMBERED : PANELSTYLE_THREE_PICTURES);
    for (std::size_t key : {kPanelKeyTurbo, kPanelKeyPtzControl, kPanelKeyRetr})
      EXPECT_EQ(keys[key].w_Style, PANELSTYLE_NUMBERED);
  }
}

// PanelKeyRect takes a key and a picture-set index. For type 2, sets 0 and 6 give identical
// rectangles, and set 2 gives the same rectangle moved down by 96. For example, key 42 spans top
// 602 to bottom 625 in set 0 and 698 to 721 in set 2.
TEST(DeviceTypeTable, TellingRectanglesOfTheFullRecorder) {
  struct Case {
    std::size_t key;
    PanelRect ntscVga;
  };
  constexpr Case kCases[] = {{42, {293, 602, 323, 625}}, {54, {580, 600, 601, 623}}, {55, {610, 577, 631, 595}},
                             {56, {610, 600, 631, 623}}, {57, {610, 627, 631, 645}}, {58, {639, 600, 657, 623}},
                             {59, {649, 578, 663, 592}}};
  for (const auto& c : kCases) {
    const PanelButtonDesc& key = DeviceTypeTable[2].buttons[c.key];
    EXPECT_EQ(PanelKeyRect(key, 0), c.ntscVga) << c.key;
    EXPECT_EQ(PanelKeyRect(key, 6), c.ntscVga) << c.key;
    const PanelRect pal = PanelKeyRect(key, 2);
    EXPECT_EQ(pal, (PanelRect{c.ntscVga.left, c.ntscVga.top + 96, c.ntscVga.right, c.ntscVga.bottom + 96})) << c.key;
  }
}

// The stop key's slots 0 to 5 hold the VGA normal, over and restricted pictures followed by the
// three QVGA ones, and slot 6 repeats slot 0.
TEST(DeviceTypeTable, PicturesNameTheirSetsAndRestrictedLooks) {
  const auto& stop = DeviceTypeTable[2].buttons[47].lpsz_Pictures;
  EXPECT_EQ(stop[0], "BMP\\VGA_stop.bmp");
  EXPECT_EQ(stop[1], "BMP\\VGA_stop_over.bmp");
  EXPECT_EQ(stop[2], "BMP\\stop_n_vga.bmp");
  EXPECT_EQ(stop[3], "BMP\\QVGA_stop.bmp");
  EXPECT_EQ(stop[4], "BMP\\QVGA_stop_a.bmp");
  EXPECT_EQ(stop[5], "BMP\\stop_n_qvga.bmp");
  EXPECT_EQ(stop[6], stop[0]);
  const auto& left = DeviceTypeTable[2].buttons[kPanelKeyLeft].lpsz_Pictures;
  EXPECT_EQ(left[0], "BMP\\N_VGA_LEFT.bmp");
  EXPECT_EQ(left[4], "BMP\\N_QVGA_LEFT_OVER.bmp");
  EXPECT_EQ(left[9], "BMP\\P_QVGA_LEFT.bmp");
  // The camera shows its ZOOM to SEARCH keys unrestricted in the single slot.
  EXPECT_EQ(DeviceTypeTable[0].buttons[42].lpsz_Pictures[2], "BMP\\VGA_room.bmp");
  EXPECT_EQ(DeviceTypeTable[2].buttons[42].lpsz_Pictures[2], "BMP\\zoom_n_vga.bmp");
  const auto& turbo = DeviceTypeTable[2].buttons[kPanelKeyTurbo].lpsz_Pictures;
  // The turbo key keeps its four off/on pictures in slots 0 to 3 and again in slots 6 to 9.
  const std::array<std::string_view, 4> off_on = {"BMP\\tubro_close.bmp", "BMP\\tubro_close_over.bmp",
                                                  "BMP\\tubro.bmp", "BMP\\tubro_over.bmp"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(turbo[i], off_on[i]);
    EXPECT_EQ(turbo[6 + i], off_on[i]);
  }
  const auto& action = DeviceTypeTable[DEVTYPE_PTZ_PELCO].buttons[kPanelKeyActionPreset].lpsz_Pictures;
  EXPECT_EQ(action[1], "BMP\\ptz_action.bmp");
  EXPECT_EQ(action[2], "BMP\\ptz_preset.bmp");
  // No key in any row may set PANELFLAG_ONEPICTURE.
  for (const auto& row : DeviceTypeTable)
    for (const auto& key : row.buttons) EXPECT_EQ(key.w_Flags & PANELFLAG_ONEPICTURE, 0);
}

// In types 15 and 16 the lock key shows for supervisor and high user but not for normal user or
// guest, and type 15's RETR key shows only for supervisor. Type 2's lock key and type 19's RETR
// key show even for guest, while type 16's RETR key stays hidden even from supervisor. Type 0's
// key 0, which is not placed, is hidden for everyone.
TEST(PanelKeyVisible, FollowsPlacementRankAndSupervisor) {
  struct Case {
    std::size_t type, key;
    BYTE userRow;
    bool visible;
  };
  constexpr Case kCases[] = {
      {15, kPanelKeyLock, USERLEVEL_ROW_SUPERVISOR, true},  {15, kPanelKeyLock, USERLEVEL_ROW_HIGH_USER, true},
      {15, kPanelKeyLock, USERLEVEL_ROW_NORMAL_USER, false}, {16, kPanelKeyLock, USERLEVEL_ROW_HIGH_USER, true},
      {16, kPanelKeyLock, USERLEVEL_ROW_NORMAL_USER, false}, {16, kPanelKeyLock, USERLEVEL_ROW_GUEST, false},
      {2, kPanelKeyLock, USERLEVEL_ROW_GUEST, true},         {15, kPanelKeyRetr, USERLEVEL_ROW_SUPERVISOR, true},
      {15, kPanelKeyRetr, USERLEVEL_ROW_HIGH_USER, false},   {15, kPanelKeyRetr, USERLEVEL_ROW_NORMAL_USER, false},
      {19, kPanelKeyRetr, USERLEVEL_ROW_GUEST, true},        {16, kPanelKeyRetr, USERLEVEL_ROW_SUPERVISOR, false},
      {0, 0, USERLEVEL_ROW_SUPERVISOR, false},               {8, 0, USERLEVEL_ROW_GUEST, true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(PanelKeyVisible(DeviceTypeTable[c.type].buttons[c.key], UserLevelTable[c.userRow]), c.visible)
        << "type " << c.type << " key " << c.key << " user row " << int(c.userRow);
}

// PanelKeyTooltip returns either a whole string, which may still hold '$'-joined texts as type
// 14's turbo key does, or one part of a control's string. PanelKeyTooltipSource names that choice;
// for type 15's PTZ control key it is string 8312, second part.
TEST(PanelKeyTooltip, TakesTheStringOrOnePartOfTheControlsString) {
  struct Case {
    std::size_t type, key;
    std::string_view text;
  };
  // Channel keys read "CH n", but in PTZ types 8 and 25 they read "Preset n", matching the shifted
  // string ids checked above.
  constexpr Case kCases[] = {
      {2, 0, "CH 1"},           {6, 15, "CH 16"},          {8, 0, "Preset 1"},         {25, 15, "Preset 16"},
      {6, 20, "16 CUT"},        {20, 20, "8 CUT"},         {22, 20, "8 CUT"},          {2, kPanelKeyTurbo, "TURBO_OFF"},
      {14, kPanelKeyTurbo, "TURBO_ON$TURBO_OFF"},          {11, kPanelKeyPtzControl, "PTZ_CONTROL_OFF"},
      {15, kPanelKeyRetr, "R.E.T.R.(Enable)$R.E.T.R.(Disable)"}, {18, kPanelKeyActionPreset, "ACTION"},
      {14, kPanelKeySearch, "Search dvr video data"},       {2, 47, "STOP"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(PanelKeyTooltip(DeviceTypeTable[c.type].buttons[c.key]), c.text) << "type " << c.type << " key " << c.key;
  EXPECT_EQ(PanelKeyTooltipSource(DeviceTypeTable[15].buttons[kPanelKeyPtzControl]),
            (PanelTooltip{8312, TooltipPart::Second}));
}
