#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/types.h"

struct CtrlFileDeviceRecord;

namespace tavix::ptz {

struct UserLevelRow;

constexpr std::size_t kDeviceTypeCount = 26;
constexpr std::size_t kPanelButtonCount = 68;

// Device types the panel and the peripheral list single out.
constexpr BYTE DEVTYPE_CAMERA = 0;
constexpr BYTE DEVTYPE_PTZ = 8;
constexpr BYTE DEVTYPE_PTZ_SLAVE_BASIC = 17;
constexpr BYTE DEVTYPE_PTZ_PELCO = 18;

// The key's RS-485 command goes out without the Pelco protocol parameters (the AUTO
// key of the Pelco cameras).
constexpr WORD PANELFLAG_NO_PELCO_PROTOCOL = 0x0200;

// Button styles a descriptor names (the low byte is read).
constexpr WORD PANELSTYLE_THREE_PICTURES = 0x02;
constexpr WORD PANELSTYLE_NUMBERED_STEPPED = 0x10;
constexpr WORD PANELSTYLE_NUMBERED = 0x40;

// Descriptor indexes the windows single out.
constexpr std::size_t kPanelKeyCut16 = 20;
constexpr std::size_t kPanelKeyAuto = 24;
constexpr std::size_t kPanelKeySearch = 25;
constexpr std::size_t kPanelKeyZoomTele = 30;
constexpr std::size_t kPanelKeyFocusFar = 33;
constexpr std::size_t kPanelKeyLock = 44;
constexpr std::size_t kPanelKeyLeft = 54;
constexpr std::size_t kPanelKeyUp = 55;
constexpr std::size_t kPanelKeyMenu = 56;
constexpr std::size_t kPanelKeyDown = 57;
constexpr std::size_t kPanelKeyRight = 58;
constexpr std::size_t kPanelKeyTurbo = 59;
constexpr std::size_t kPanelKeyPtzControl = 60;
constexpr std::size_t kPanelKeyRetr = 61;
constexpr std::size_t kPanelKeyActionPreset = 67;

// Column groups of the layout table that carry panel rectangles and picture sets:
// NTSC-VGA, NTSC-QVGA, PAL-VGA, PAL-QVGA.
constexpr std::size_t kPanelGroupCount = 4;
constexpr std::size_t kPanelPicturesPerGroup = 3;
constexpr std::size_t kPanelPictureSlots = kPanelGroupCount * kPanelPicturesPerGroup;

// A rectangle in window client coordinates (right and bottom exclusive).
struct PanelRect {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;

  constexpr LONG width() const { return right - left; }
  constexpr LONG height() const { return bottom - top; }
  constexpr bool operator==(const PanelRect&) const = default;
};

}  // namespace tavix::ptz

// Device types with a meaning of their own outside the panel.
constexpr BYTE DEVTYPE_PTZ_SLAVE = 11;
constexpr BYTE DEVTYPE_PTZ_PELCO_D = 25;

// Row flags.
constexpr DWORD DEVTYPEFLAG_PANEL = 0x1;
constexpr DWORD DEVTYPEFLAG_COLLAPSIBLE = 0x2;

// Panel-key flags.
constexpr WORD PANELFLAG_ENABLED = 0x0001;
constexpr WORD PANELFLAG_PLACED = 0x0002;
constexpr WORD PANELFLAG_RELOAD = 0x0004;
constexpr WORD PANELFLAG_ONEPICTURE = 0x0010;
constexpr WORD PANELFLAG_SUPERVISOR = 0x0020;
constexpr WORD PANELFLAG_RANKED = 0x0040;
constexpr WORD PANELFLAG_TIPFIRST = 0x0080;
constexpr WORD PANELFLAG_TIPSECOND = 0x0100;
// One panel key of one device type. The descriptor index of a key is the same in
// every type and equals its CtrlFile.ini keyword index minus 2. Picture slots hold,
// per column group, (normal, hover, single) for three-picture keys; numbered-picture
// keys hold (normal 0, hover 0, normal 1, hover 1) in slots 0-3 and again in 6-9.
struct PanelButtonDesc {
  std::array<tavix::ptz::PanelRect, tavix::ptz::kPanelGroupCount> rc_Layout{};
  WORD w_Flags = 0;
  WORD w_StringId = 0;
  std::array<std::string_view, tavix::ptz::kPanelPictureSlots> lpsz_Pictures{};
  WORD w_Style = 0;
  WORD w_ControlId = 0;
  DWORD dw_Index = 0;
  DWORD dw_Reserved = 0;
};

namespace tavix::ptz {

// One device type: its panel keys, name, flags, number and the CtrlFile.ini record
// bound to it at start-up (null while no record of that name was read).
struct DeviceTypeRow {
  std::array<PanelButtonDesc, kPanelButtonCount> buttons;
  std::string_view name;
  DWORD flags;
  DWORD type;
  const CtrlFileDeviceRecord* lp_CommandRecord;
};

}  // namespace tavix::ptz

// Indexed by the device type the peripheral list stores (0 to 25). Constant but for
// the command-record pointers, which BindCtrlFileDevices writes once at start-up, and
// the key flags the main window clears once before it creates the keys.
extern std::array<tavix::ptz::DeviceTypeRow, tavix::ptz::kDeviceTypeCount> DeviceTypeTable;

namespace tavix::ptz {

// The row of a device type, or null for a type the table does not hold.
DeviceTypeRow* FindDeviceType(std::size_t type);

// The rectangle of a key in a layout row (its column group is the row modulo 6; the
// two small-picture groups, never in effect, fall back to the QVGA-wide ones).
const PanelRect& PanelKeyRect(const PanelButtonDesc& key, std::size_t layoutIndex);

// Whether an expanded panel shows the key to an account of the user-level row.
bool PanelKeyVisible(const PanelButtonDesc& key, const UserLevelRow& user);

// Whether the key takes input when shown.
constexpr bool PanelKeyEnabled(const PanelButtonDesc& key) { return (key.w_Flags & PANELFLAG_ENABLED) != 0; }

// Which text a key's tooltip takes at creation: the whole string of an id, or one part
// of a two-part ("first$second") string.
enum class TooltipPart { Whole, First, Second };
struct PanelTooltip {
  WORD stringId;
  TooltipPart part;
  constexpr bool operator==(const PanelTooltip&) const = default;
};
PanelTooltip PanelKeyTooltipSource(const PanelButtonDesc& key);

// The tooltip text of a key at creation, from the program's string table.
std::string_view PanelKeyTooltip(const PanelButtonDesc& key);

}  // namespace tavix::ptz
