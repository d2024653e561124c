/*
 * Runs the device set-up the main window needs after login, with its model-specific helpers.
 * RunSessionSetup clamps the saved channel, reads the capability word, fetches and applies the
 * device information, then for known families reads further sections, sets the K47R alarm default,
 * picks the starting peripheral, hides keys on the window's table copy, sets the user level and
 * trims an RMX-614 name. A failure returns early with its reason and skips the later steps.
 */
#include "mainwnd/session_setup.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_requests.h"
#include "app/system_config_requests.h"
#include "mainwnd/device_info_reply.h"
#include "net/cgi_command_table.h"
#include "net/cgi_exchange.h"
#include "net/sys_cfg_sections.h"

using tavix::app::BuildSessionDeviceInfoQuery;
using tavix::app::SendLoginRequest;
using tavix::app::WantsNewFrameHeader;
using tavix::net::CGI_TIMEOUT_SHORT;
using tavix::net::kCgiGetdeviceinfo;
using tavix::net::SYSCFG_INF;
using tavix::ptz::SLAVE_KIND2;

namespace {

constexpr BYTE kOptionSystem = 7;
constexpr BYTE kOptionAlarm = 11;
constexpr std::string_view kRmx614 = "RMX-614";

constexpr std::size_t kSearchKey = 25;
constexpr std::size_t kPtzControlKey = 60;
constexpr BYTE kSearchKeyTypes[] = {14, 19, 20, 21, 22, 23};
constexpr BYTE kPtzControlKeyTypes[] = {11, 17, 18, 25};

// Little-endian: bytes 01 02 00 00 give 513.
DWORD readLe32(const BYTE* bytes) {
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
         static_cast<DWORD>(bytes[3]) << 24;
}

bool knownFamily(std::string_view productId) {
  return IsDvrModel(productId) || IsK47RModel(productId) || IsH6NFamily(productId) || IsP20TModel(productId);
}

}  // namespace

namespace tavix::mainwnd {

// Example: K41R channel 17 gives 0, K47R channel 0 or 3 gives 1, an H6N-family device any channel
// gives 2; other models keep the channel.
BYTE ClampSelectedChannel(std::string_view productId, BYTE channel) {
  if (productId == "K41R") return channel > 16 ? 0 : channel;
  if (productId == "K43R") return channel > 8 ? 0 : channel;
  if (productId == "K45R") return channel > 4 ? 0 : channel;
  if (productId == "K47R") return (channel > 2 || channel == 0) ? 1 : channel;
  if (IsH6NFamily(productId) || IsP20TModel(productId)) return 2;
  return channel;
}

BYTE UserLevelIndexOf(WORD userLevel) {
  switch (userLevel) {
    case 30: return 0;
    case 20: return 1;
    case 0: return 2;
    default: return 3;
  }
}

// Only the first seven bytes are compared; the eight-byte field is zeroed before the name is
// written back, so anything after it is cleared. A name already exactly "RMX-614" also returns
// true.
bool TrimRmx614ModelName(std::span<BYTE, 44> inf) {
  BYTE* name = inf.data() + kInfModelNameOffset;
  if (std::memcmp(name, kRmx614.data(), kRmx614.size()) != 0) return false;
  std::memset(name, 0, kInfModelNameSize);
  std::memcpy(name, kRmx614.data(), kRmx614.size());
  return true;
}

std::string DeviceTitleOf(std::span<const BYTE, 36> system) {
  const char* field = reinterpret_cast<const char*>(system.data() + kSystemTitleOffset);
  // strnlen stops at 16 bytes, so a field without a zero byte still yields a bounded string.
  return std::string(field, strnlen(field, kSystemTitleSize));
}

void HideUnsupportedKeys(PanelTypeTable& table, std::string_view productId, std::string_view firmware,
                         BYTE multiChannel) {
  if (!IsDvrModel(productId)) return;
  // A result of 2 marks firmware older than "1078", the case in which the search key is hidden.
  if (CompareVersion("1078", firmware) == 2) {
    for (BYTE type : kSearchKeyTypes) table[type].buttons[kSearchKey].w_Flags = 0;
  }
  if (multiChannel) {
    for (BYTE type : kPtzControlKeyTypes) table[type].buttons[kPtzControlKey].w_Flags = 0;
  }
}

// Example: a multi-channel recorder starts on the selected channel, a single-channel one on 0; a
// P20T starts on 0 only for channel 2; a K47R on 0 for channel 1, else on 1.
std::optional<BYTE> InitialPeripheral(std::string_view productId, BYTE multiChannel, BYTE selectedChannel) {
  if (IsDvrModel(productId)) return multiChannel ? selectedChannel : BYTE{0};
  if (IsH6NFamily(productId)) return BYTE{0};
  if (IsP20TModel(productId)) return selectedChannel == 2 ? std::optional<BYTE>(0) : std::nullopt;
  if (IsK47RModel(productId)) return BYTE{selectedChannel == 1 ? BYTE{0} : BYTE{1}};
  return std::nullopt;
}

SessionSetupResult RunSessionSetup(KernelObject& app, PanelTypeTable& table) {
  SessionSetupResult result;
  CIniSettings& settings = app.CSettingINI;
  const std::string model = app.str_ProductID.get();
  const std::string firmware = app.str_FWVersion.get();

  // The clamped channel is written back, so InitialPeripheral below sees it.
  settings.m_bSelectedChannel = ClampSelectedChannel(model, settings.m_bSelectedChannel.load());

  // When the condition fails or the section cannot be read, dw_Capability keeps its earlier value.
  if (IsDvrModel(model) && CompareVersion("1035", firmware) != 2) {
    if (GetSystemConfig(SYSCFG_INF, app.cfg_INF, sizeof app.cfg_INF)) {
      app.dw_Capability = readLe32(app.cfg_INF + kInfCapabilityOffset);
    }
  }

  const bool newHeader = WantsNewFrameHeader(app);
  app.C_RtpHeader.m_fNewHeader = newHeader ? 1 : 0;
  const CCgiQuery query = BuildSessionDeviceInfoQuery(app);
  const std::string reply = SendLoginRequest(kCgiGetdeviceinfo, query, CGI_TIMEOUT_SHORT);
  // An empty reply stops the set-up before anything from the device information is applied.
  if (reply.empty()) {
    result.failure = SetupFailure::DeviceInfo;
    return result;
  }
  const DeviceInfoReply info =
      ParseDeviceInfoReply(reply, DeviceInfoContext{model, firmware, app.dw_Capability, app.b_MultiChannel});
  ApplyDeviceInfoReply(info, app);
  result.retr = info.retr;

  // The device information is already applied when an unknown model stops the set-up.
  if (!knownFamily(model)) {
    result.failure = SetupFailure::UnknownModel;
    return result;
  }

  if (IsDvrModel(model) || IsK47RModel(model)) {
    if (GetSystemConfig(kOptionSystem, app.cfg_SYSTEM, sizeof app.cfg_SYSTEM)) {
      app.str_DeviceTitle.set(DeviceTitleOf(std::span<const BYTE, 36>(app.cfg_SYSTEM)));
    }
  }
  if (IsK47RModel(model) && CompareVersion("1010", firmware) != 2) {
    // Written back only when the default byte reads zero.
    if (GetSystemConfig(kOptionAlarm, app.cfg_ALARM, sizeof app.cfg_ALARM) &&
        app.cfg_ALARM[kAlarmDefaultOffset] == 0) {
      app.cfg_ALARM[kAlarmDefaultOffset] = kAlarmDefaultValue;
      SetSystemConfig(kOptionAlarm, app.cfg_ALARM, sizeof app.cfg_ALARM, 0);
    }
  }

  if (auto entry = InitialPeripheral(model, app.b_MultiChannel, settings.m_bSelectedChannel.load())) {
    app.C_ControlD.MakeCurrent(SLAVE_KIND2, *entry);
  }
  HideUnsupportedKeys(table, model, firmware, app.b_MultiChannel);

  app.b_UserLevelIndex = UserLevelIndexOf(app.w_UserLevel.load());
  // Only the supervisor row rereads INF, and it is sent back only when the model name begins with
  // "RMX-614".
  if (app.b_UserLevelIndex == 0 && GetSystemConfig(SYSCFG_INF, app.cfg_INF, sizeof app.cfg_INF) &&
      TrimRmx614ModelName(std::span<BYTE, 44>(app.cfg_INF))) {
    SetSystemConfig(SYSCFG_INF, app.cfg_INF, sizeof app.cfg_INF, 0);
  }

  // Read after MakeCurrent, so the panel follows the starting peripheral.
  result.panelType = app.C_ControlD.GetCurrentType();
  app.b_VideoSystem = app.b_VideoMode;
  app.C_ViewMode.ResetForFamily();
  return result;
}

}  // namespace tavix::mainwnd
