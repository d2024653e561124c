/*
 * Decides which configuration sections to read from the device and reads them into the buffers of
 * the shared KernelObject. DeviceConfigFetches returns either a single ALL fetch or an ordered
 * list of sections with byte sizes, which depends on whether the model is a server or a recorder
 * and on its firmware. LoadDeviceConfig walks that list, finds each section's buffer with
 * destinationOf and calls GetSystemConfig with the device's layout.
 */
#include "mainwnd/device_config_load.h"

#include <cstring>
#include <string>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/system_config_requests.h"
#include "net/sys_cfg_sections.h"

using tavix::app::SysCfgLayoutOf;
using tavix::mainwnd::ConfigFetch;
using tavix::mainwnd::DeviceConfigFetches;
using tavix::net::SYSCFG_ALL;
using tavix::net::SYSCFG_DNS;
using tavix::net::SYSCFG_IP;
using tavix::net::SYSCFG_ONLINE;
using tavix::net::SYSCFG_PERI;
using tavix::net::SYSCFG_PPPOE;
using tavix::net::SysCfgLayout;

namespace {

// Section option numbers used alongside the named SYSCFG constants.
constexpr BYTE kSecure = 2;
constexpr BYTE kSmtp = 4;
constexpr BYTE kFtp = 5;
constexpr BYTE kSntp = 8;
constexpr BYTE kRs485 = 10;
constexpr BYTE kAlarm = 11;
constexpr BYTE kDvrLive = 13;
constexpr BYTE kDvrRec = 15;

// The PPPOE section goes to the older buffer when the fetch is flagged. Any option not listed maps
// to nullptr.
BYTE* destinationOf(KernelObject& app, const ConfigFetch& fetch) {
  switch (fetch.option) {
    case SYSCFG_IP: return app.cfg_IP;
    case kSecure: return app.cfg_SECURE;
    case SYSCFG_DNS: return app.cfg_DNS;
    case kSmtp: return app.cfg_SMTP;
    case kFtp: return app.cfg_FTP;
    case SYSCFG_PPPOE: return fetch.olderPppoe ? app.cfg_PPPOE_Old : app.cfg_PPPOE;
    case kSntp: return app.cfg_SNTP;
    case kRs485: return app.cfg_RS485;
    case kAlarm: return app.cfg_ALARM;
    case SYSCFG_ONLINE: return app.cfg_ONLINE;
    case kDvrLive: return app.cfg_DVRLIVE;
    case kDvrRec: return app.cfg_DVRREC;
    case SYSCFG_PERI: return app.cfg_PERI;
    default: return nullptr;
  }
}

}  // namespace

namespace tavix::mainwnd {

std::vector<ConfigFetch> DeviceConfigFetches(std::string_view productId, std::string_view firmware) {
  const bool server = IsK47RModel(productId) || IsH6NFamily(productId) || IsP20TModel(productId);
  // Any comparison result other than 2 against the threshold ("0003" for servers, "1024" for
  // recorders) gives one ALL fetch of size 0.
  if (CompareVersion(server ? "0003" : "1024", firmware) != 2) return {{SYSCFG_ALL, 0}};
  // Sizes are the byte counts passed to GetSystemConfig, and the list is fetched in this order.
  std::vector<ConfigFetch> out = {{SYSCFG_IP, 24}, {SYSCFG_ONLINE, 240}, {kAlarm, 24}, {kSecure, 196},
                                  {kSmtp, 440},    {kFtp, 104},          {kRs485, 124}};
  if (server) {
    out.push_back({SYSCFG_PERI, 16});
    out.push_back({kSntp, 36});
  } else {
    out.push_back({kDvrLive, 772});
    out.push_back({kDvrRec, 132});
  }
  // The same comparison against "1007" or "1052" decides which PPPOE buffer is read.
  const bool older = CompareVersion(server ? "1007" : "1052", firmware) == 2;
  out.push_back({SYSCFG_PPPOE, 68, older});
  out.push_back({SYSCFG_DNS, 12});
  return out;
}

}  // namespace tavix::mainwnd

BOOL LoadDeviceConfig(KernelObject& app, const std::function<bool()>& stopped) {
  const SysCfgLayout layout = SysCfgLayoutOf(app);
  for (const ConfigFetch& fetch : DeviceConfigFetches(app.str_ProductID.get(), app.str_FWVersion.get())) {
    // The stop check runs before each fetch, so a fetch already sent still completes.
    if (stopped && stopped()) return 0;
    BYTE* destination = destinationOf(app, fetch);
    // The ONLINE buffer is zeroed first, so any byte the fetch does not write reads zero rather
    // than an earlier value.
    if (fetch.option == SYSCFG_ONLINE) std::memset(app.cfg_ONLINE, 0, sizeof app.cfg_ONLINE);
    // Sections fetched before a failure keep their new contents.
    if (!GetSystemConfig(fetch.option, destination, fetch.size, layout, app)) return 0;
  }
  return 1;
}
