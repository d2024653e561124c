/*
 * Connects the device's system-configuration requests to the shared KernelObject. It maps each
 * section option to the bytes in the shared state that hold it, and picks the reply layout by
 * product ID and firmware version. It then sends GetSysCfg and SetSysCfg queries, built with the
 * session ID, through TesselSendCommand. Building the queries and storing the replies are left to
 * the net layer.
 */
#include "app/system_config_requests.h"

#include <vector>

#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "app/tessel_send_command.h"
#include "net/cgi_command_table.h"

namespace tn = tavix::net;

tn::SysCfgPlaces SysCfgPlacesOf(KernelObject& app) {
  tn::SysCfgPlaces places;
  // The final entry is an empty span, so the option it stands for has no bytes here.
  places.option = {app.cfg_INF,   app.cfg_IP,    app.cfg_SECURE,  app.cfg_DNS,    app.cfg_SMTP,   app.cfg_FTP,
                   app.cfg_PPPOE, app.cfg_SYSTEM, app.cfg_SNTP,   app.cfg_IMG,    app.cfg_RS485,  app.cfg_ALARM,
                   app.cfg_ONLINE, app.cfg_DVRLIVE, app.cfg_DVROSD, app.cfg_DVRREC, app.cfg_PERI, std::span<BYTE>{}};
  places.pppoeOld = app.cfg_PPPOE_Old;
  return places;
}

std::span<BYTE> SysCfgSectionPlace(KernelObject& app, BYTE option, bool pppoeOld) {
  return tn::SysCfgSectionPlace(SysCfgPlacesOf(app), option, pppoeOld);
}

SysCfgLayout SysCfgLayoutOf(const KernelObject& app) {
  return tn::SysCfgLayoutFor(app.str_ProductID.get(), app.str_FWVersion.get());
}

int GetSystemConfig(BYTE option, BYTE* destination, DWORD size, const SysCfgLayout& layout,
                    KernelObject& sections) {
  if (option >= kSysCfgOptionCount) return 0;
  // SYSCFG_ALL stores into the sections of `sections`, so it alone may come without a destination.
  if (option != SYSCFG_ALL && (!destination || size == 0)) return 0;
  const CCgiQuery query = tn::BuildGetSysCfgQuery(option, size, g_szSessionID.get());
  // The reply is zero-filled to the fixed capacity, and only the first `length` bytes the device
  // wrote are handed on.
  std::vector<BYTE> reply(tn::kSysCfgReplyCapacity, 0);
  DWORD length = 0;
  CgiStatusRecord status;
  // The 8 is the size of the status record passed, and the same time-out serves both sending and
  // receiving.
  if (!TesselSendCommand(kCgiGetSysCfg, query.GetBuffer(), query.GetLength(), nullptr, 0, &status, 8,
                         reply.data(), tn::kSysCfgReplyCapacity, &length, CGI_TIMEOUT_SYSCFG, CGI_TIMEOUT_SYSCFG, 0)) {
    return 0;
  }
  return tn::StoreSysCfgReply(option, std::span<const BYTE>(reply.data(), length), destination, size, layout,
                              SysCfgPlacesOf(sections));
}

int GetSystemConfig(BYTE option, BYTE* destination, DWORD size) {
  // Without the shared state there is no device or layout to use, so the call returns 0 without
  // sending.
  if (!g_lpApp) return 0;
  return GetSystemConfig(option, destination, size, SysCfgLayoutOf(*g_lpApp), *g_lpApp);
}

int SetSystemConfig(BYTE option, const BYTE* data, DWORD length, BOOL refresh) {
  if (option >= kSysCfgOptionCount) return 0;
  const CCgiQuery query = tn::BuildSetSysCfgQuery(option, refresh, g_szSessionID.get());
  CgiStatusRecord status;
  // No body check is made here; data and length go through as the request body, and the result is
  // TesselSendCommand's own.
  return TesselSendCommand(kCgiSetSysCfg, query.GetBuffer(), query.GetLength(), data, length, &status, 8, nullptr, 0,
                           nullptr, CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0);
}
