#include "net/sys_config.h"

#include <cstring>
#include <vector>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "net/cgi_command_table.h"
#include "net/cgi_query.h"
#include "net/tessel_send_command.h"

namespace {

constexpr DWORD kReplyCapacity = 4096;

void addCookie(CCgiQuery& query) {
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
}

}  // namespace

int GetSystemConfig(BYTE option, BYTE* destination, DWORD size, const SysCfgLayout& layout,
                    KernelObject& sections) {
  if (option >= kSysCfgOptionCount) return 0;
  if (option != SYSCFG_ALL && (!destination || size == 0)) return 0;
  CCgiQuery query(kCgiGetSysCfg);
  query.AddParam("Option", SysCfgOptionTable[option].name);
  query.AddParam("Size", static_cast<int>(option == SYSCFG_ALL ? 0 : size));
  addCookie(query);

  std::vector<BYTE> reply(kReplyCapacity, 0);
  DWORD length = 0;
  CgiStatusRecord status;
  if (!TesselSendCommand(kCgiGetSysCfg, query.GetBuffer(), query.GetLength(), nullptr, 0, &status, 8,
                         reply.data(), kReplyCapacity, &length, CGI_TIMEOUT_SYSCFG, CGI_TIMEOUT_SYSCFG, 0)) {
    return 0;
  }
  if (option == SYSCFG_ALL) {
    return UnpackAllSections(std::span<const BYTE>(reply.data(), length), layout.family, layout.pppoeOld, sections)
               ? 1
               : 0;
  }
  if (option == SYSCFG_ONLINE) {
    if (length > size) return 0;
    std::memset(destination, 0, size);
    std::memcpy(destination, reply.data(), length);
    return 1;
  }
  if (length != size) return 0;
  std::memcpy(destination, reply.data(), size);
  return 1;
}

SysCfgLayout SysCfgLayoutOf(const KernelObject& app) {
  const std::string model = app.str_ProductID.get();
  const bool compact = IsK47RModel(model) || IsP20TModel(model) || IsH6NFamily(model);
  // Older firmware keeps PPPOE in the older layout's place.
  const bool pppoeOld = CompareVersion(compact ? "1007" : "1052", app.str_FWVersion.get()) == 2;
  return SysCfgLayout{compact ? SysCfgFamily::Compact : SysCfgFamily::Recorder, pppoeOld};
}

int GetSystemConfig(BYTE option, BYTE* destination, DWORD size) {
  if (!g_lpApp) return 0;
  return GetSystemConfig(option, destination, size, SysCfgLayoutOf(*g_lpApp), *g_lpApp);
}

int SetSystemConfig(BYTE option, const BYTE* data, DWORD length, BOOL refresh) {
  if (option >= kSysCfgOptionCount) return 0;
  CCgiQuery query(kCgiSetSysCfg);
  query.AddParam("Option", SysCfgOptionTable[option].name);
  if (option == SYSCFG_DNS) query.AddParam("Refresh", refresh ? "True" : "False");
  addCookie(query);
  CgiStatusRecord status;
  return TesselSendCommand(kCgiSetSysCfg, query.GetBuffer(), query.GetLength(), data, length, &status, 8, nullptr, 0,
                           nullptr, CGI_TIMEOUT_SHORT, CGI_TIMEOUT_SHORT, 0);
}
