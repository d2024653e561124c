#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/types.h"

struct CtrlFileDeviceRecord;

constexpr std::size_t kDeviceTypeCount = 26;
constexpr std::size_t kPanelButtonCount = 68;

// Device types with a meaning of their own outside the panel.
constexpr BYTE DEVTYPE_PTZ_SLAVE = 11;
constexpr BYTE DEVTYPE_PTZ_PELCO = 18;
constexpr BYTE DEVTYPE_PTZ_PELCO_D = 25;

// Row flags.
constexpr DWORD DEVTYPEFLAG_PANEL = 0x1;
constexpr DWORD DEVTYPEFLAG_COLLAPSIBLE = 0x2;

// Panel-key flag: the key's RS-485 command goes out without the Pelco protocol
// parameters (the AUTO key of the Pelco cameras).
constexpr WORD PANELFLAG_NO_PELCO_PROTOCOL = 0x0200;

// Descriptor index of the AUTO key.
constexpr std::size_t kPanelKeyAuto = 24;

// One panel key of one device type. The descriptor index of a key is the same in
// every type and equals its CtrlFile.ini keyword index minus 2.
struct PanelButtonDesc {
  WORD w_Flags = 0;
};

// One device type: its panel keys, name, flags, number and the CtrlFile.ini record
// bound to it at start-up (null while no record of that name was read).
struct DeviceTypeRow {
  std::array<PanelButtonDesc, kPanelButtonCount> buttons;
  std::string_view name;
  DWORD flags;
  DWORD type;
  const CtrlFileDeviceRecord* lp_CommandRecord;
};

// Indexed by the device type the peripheral list stores (0 to 25). Constant but for
// the command-record pointers, which BindCtrlFileDevices writes once at start-up, and
// the key flags the main window clears once before it creates the keys.
extern std::array<DeviceTypeRow, kDeviceTypeCount> DeviceTypeTable;

// The row of a device type, or null for a type the table does not hold.
DeviceTypeRow* FindDeviceType(std::size_t type);
