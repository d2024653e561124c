#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/session_replies.h"
#include "app/system_config_requests.h"
#include "app/tessel_send_command.h"
#include "loopback_device.h"
#include "net/byte_helpers.h"
#include "net/sys_cfg_sections.h"
#include "platform/clock.h"

using tavix::app::SysCfgPlacesOf;
using tavix::app::TakeLoginReply;
using tavix::net::CGI_TIMEOUT_SHORT;
using tavix::net::kSysCfgOptionCount;
using tavix::net::SYSCFG_ALL;
using tavix::net::SYSCFG_INF;
using tavix::net::SysCfgFamily;
using tavix::net::SysCfgLayout;

namespace {

constexpr std::uint8_t kGuard = 0x5A;
// Where the re-login reads the capability word in the INF section.
constexpr std::size_t kCapabilityOffset = 20;

struct Device {
  Device() {
    g_lpApp = &app;
    app.CSettingINI.m_strServerName.set("127.0.0.1");
    app.CSettingINI.m_wWebPort = loopback.port();
    LocalIpAddress.set("127.0.0.1");
    // Nothing should wait here; if something does, it is short.
    tavix::platform::setTimeScale(0.001);
  }
  KernelObject app;
  tavix::fuzz::LoopbackDevice loopback;
};

void checkGuard(const std::vector<std::uint8_t>& buffer, std::size_t used) {
  for (std::size_t i = used; i < buffer.size(); ++i)
    if (buffer[i] != kGuard) std::abort();
}

}  // namespace

// Feeds any bytes as a device's whole HTTP answer through a loopback connection: the
// transport's header-and-body read loop, the section reader of "/GetSysCfg.cgi" (one
// section and all of them), the capability word the re-login takes from INF, and the
// login reply with the MAC address the re-login keeps. The first byte picks the
// section, the second the reply capacity, the piece size and the device family.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Device* const device = new Device;
  if (size < 2) return 0;
  KernelObject& app = device->app;
  const BYTE option = static_cast<BYTE>(data[0] % kSysCfgOptionCount);
  const std::uint8_t knobs = data[1];
  const std::string reply(reinterpret_cast<const char*>(data + 2), size - 2);
  device->loopback.answer(reply, 1 + (knobs >> 4) * 97);

  // The all-sections unpacking on the bytes as they are, then through the transport.
  const SysCfgLayout layout{(knobs & 1) ? SysCfgFamily::Compact : SysCfgFamily::Recorder, (knobs & 2) != 0};
  tavix::net::UnpackAllSections(std::span<const BYTE>(data + 2, size - 2), layout.family, layout.pppoeOld,
                                SysCfgPlacesOf(app));
  const DWORD sectionSize = SysCfgOptionTable[option].size;
  std::vector<std::uint8_t> section(sectionSize + 16, kGuard);
  GetSystemConfig(option, option == SYSCFG_ALL ? nullptr : section.data(), sectionSize, layout, app);
  checkGuard(section, sectionSize);
  if (GetSystemConfig(SYSCFG_INF, app.cfg_INF, sizeof app.cfg_INF, layout, app)) {
    DWORD capability = 0;
    std::memcpy(&capability, app.cfg_INF + kCapabilityOffset, sizeof capability);
    app.dw_Capability = capability;
  }

  // A login answer read into a small buffer, then its items and the MAC address.
  const DWORD capacity = (knobs & 0x0C) == 0 ? 0 : 1u << (knobs & 0x0C);
  std::vector<std::uint8_t> body(capacity + 16, kGuard);
  DWORD length = 0;
  CgiStatusRecord status;
  const std::string_view target = "/Login.cgi";
  const int ok = TesselSendCommand(0, target.data(), static_cast<int>(target.size()), nullptr, 0, &status, 8,
                                   capacity ? body.data() : nullptr, capacity, capacity ? &length : nullptr,
                                   CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0);
  if (length > capacity) std::abort();
  checkGuard(body, capacity);
  // The transport may have looked up or taken over another server: point it back.
  app.CSettingINI.m_strServerName.set("127.0.0.1");
  app.CSettingINI.m_wWebPort = device->loopback.port();
  if (ok && length > 0) {
    TakeLoginReply(std::string_view(reinterpret_cast<const char*>(body.data()), length), app);
    BYTE mac[6] = {};
    ParseMacAddress(std::string(app.ch_MacAddress, sizeof app.ch_MacAddress), mac);
  }
  return 0;
}
