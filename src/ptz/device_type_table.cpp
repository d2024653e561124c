#include "ptz/device_type_table.h"

namespace {

struct DeviceTypeSeed {
  std::string_view name;
  DWORD flags;
};

constexpr DeviceTypeSeed kDeviceTypes[kDeviceTypeCount] = {
    {"CAMERA", DEVTYPEFLAG_PANEL | DEVTYPEFLAG_COLLAPSIBLE},
    {"1CH DVR", DEVTYPEFLAG_PANEL},
    {"4CH DVR (FULL)", DEVTYPEFLAG_PANEL},
    {"4CH DVR (BASIC)", DEVTYPEFLAG_PANEL},
    {"4CH DMR", DEVTYPEFLAG_PANEL},
    {"9CH DMR", DEVTYPEFLAG_PANEL},
    {"16CH DMR", DEVTYPEFLAG_PANEL},
    {"4CH DQR", DEVTYPEFLAG_PANEL},
    {"PTZ", DEVTYPEFLAG_PANEL},
    {"4CH MEPG2 DVR", DEVTYPEFLAG_PANEL},
    {"4CH NETWORK DVR", 0},
    {"PTZ SLAVE", 0},
    {"4CH NETWORK DVR (BASIC)", 0},
    {"9CH NETWORK DMR", 0},
    {"16CH NETWORK DMR", 0},
    {"4CH NETWORK MEPG2 DVR", DEVTYPEFLAG_PANEL},
    {"H67N", DEVTYPEFLAG_PANEL},
    {"PTZ SLAVE BASIC", 0},
    {"PTZ PELCO", 0},
    {"RMX 614 DVR", 0},
    {"8CH NETWORK DMR", 0},
    {"4CH NETWORK DMR", 0},
    {"RMX 616 DVR", 0},
    {"RMX 618 DVR", 0},
    {"16CH NETWORK DVR", 0},
    {"PTZ PELCO D", 0},
};

constexpr std::array<DeviceTypeRow, kDeviceTypeCount> BuildDeviceTypeTable() {
  std::array<DeviceTypeRow, kDeviceTypeCount> table{};
  for (std::size_t type = 0; type < kDeviceTypeCount; ++type) {
    DeviceTypeRow& row = table[type];
    row.name = kDeviceTypes[type].name;
    row.flags = kDeviceTypes[type].flags;
    row.type = static_cast<DWORD>(type);
    row.lp_CommandRecord = nullptr;
  }
  table[DEVTYPE_PTZ_PELCO].buttons[kPanelKeyAuto].w_Flags |= PANELFLAG_NO_PELCO_PROTOCOL;
  table[DEVTYPE_PTZ_PELCO_D].buttons[kPanelKeyAuto].w_Flags |= PANELFLAG_NO_PELCO_PROTOCOL;
  return table;
}

}  // namespace

constinit std::array<DeviceTypeRow, kDeviceTypeCount> DeviceTypeTable = BuildDeviceTypeTable();

DeviceTypeRow* FindDeviceType(std::size_t type) {
  return type < DeviceTypeTable.size() ? &DeviceTypeTable[type] : nullptr;
}
