#include "ptz/device_type_table.h"

#include <gtest/gtest.h>

#include "ptz/ctrl_file.h"
#include "ptz/user_level_table.h"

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
  EXPECT_EQ(FindDeviceType(kDeviceTypeCount), nullptr);
  DWORD panelRows = 0;
  for (const auto& row : DeviceTypeTable) panelRows += row.flags & DEVTYPEFLAG_PANEL;
  EXPECT_EQ(panelRows, 12u);
}

TEST(DeviceTypeTable, OnlyThePelcoAutoKeysSkipTheProtocolParameters) {
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    for (std::size_t key = 0; key < kPanelButtonCount; ++key) {
      const bool pelcoAuto = (type == DEVTYPE_PTZ_PELCO || type == DEVTYPE_PTZ_PELCO_D) && key == kPanelKeyAuto;
      EXPECT_EQ((DeviceTypeTable[type].buttons[key].w_Flags & PANELFLAG_NO_PELCO_PROTOCOL) != 0, pelcoAuto)
          << "type " << type << " key " << key;
    }
  }
  // The AUTO key sends the [AUTO] command.
  EXPECT_EQ(CtrlFileKeywordTable[kPanelKeyAuto + kCtrlKeyFirstCommand], "[AUTO]");
}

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
  EXPECT_EQ(FindUserLevel(kUserLevelCount), nullptr);
}
