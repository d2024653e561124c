#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/types.h"
#include "ptz/device_type_table.h"

struct KernelObject;

namespace tavix::mainwnd {

// The main window's own copy of the device-type table: the keys it hides for the
// connected device stay hidden for this window only, and the next login starts from the
// table as shipped.
using PanelTypeTable = std::array<tavix::ptz::DeviceTypeRow, tavix::ptz::kDeviceTypeCount>;

// Byte offsets in the sections the set-up reads.
constexpr std::size_t kInfCapabilityOffset = 20;
constexpr std::size_t kInfModelNameOffset = 24;
constexpr std::size_t kInfModelNameSize = 8;
constexpr std::size_t kSystemTitleOffset = 20;
constexpr std::size_t kSystemTitleSize = 16;
constexpr std::size_t kAlarmDefaultOffset = 9;
constexpr BYTE kAlarmDefaultValue = 12;

// Why the set-up could not give the window a device; Cancelled when the user left it.
enum class SetupFailure { None, DeviceInfo, UnknownModel, Cancelled };

struct SessionSetupResult {
  SetupFailure failure = SetupFailure::None;
  // The device's R.E.T.R. switch from the device information, when it reported one.
  std::optional<BYTE> retr;
  // The device type whose keys the panel shows.
  BYTE panelType = 0;
};

// The channel a model may open on: recorders keep a channel within their count (else 0),
// the K47R shows 1 or 2 (else 1), the single-channel servers always 2.
BYTE ClampSelectedChannel(std::string_view productId, BYTE channel);

// The user-level row of an account level: 30 supervisor (0), 20 high user (1), 0 guest
// (2), 10 and anything else normal user (3).
BYTE UserLevelIndexOf(WORD userLevel);

// Cuts an INF model name that begins with "RMX-614" back to exactly that name; true when
// the section changed and must go back to the device.
bool TrimRmx614ModelName(std::span<BYTE, 44> inf);

// The device title of a SYSTEM section: its 16-byte field up to the first zero byte.
std::string DeviceTitleOf(std::span<const BYTE, 36> system);

// Hides the keys the connected device cannot use: the search key on recorders with
// firmware older than "1078", the PTZ-control key on multi-channel recorders.
void HideUnsupportedKeys(PanelTypeTable& table, std::string_view productId, std::string_view firmware,
                         BYTE multiChannel);

// The kind-2 entry the session starts on, by model and selected channel; nothing when
// the model keeps the list as it is.
std::optional<BYTE> InitialPeripheral(std::string_view productId, BYTE multiChannel, BYTE selectedChannel);

// Everything the main window's set-up asks of the device before it builds a control:
// the channel clamp, the capability word, the device information with its items, the
// device title, the K47R alarm default, the starting peripheral, the hidden keys, the
// user level with its INF fix and the layout for the family.
SessionSetupResult RunSessionSetup(KernelObject& app, PanelTypeTable& table);

}  // namespace tavix::mainwnd
