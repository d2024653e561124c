/*
 * Builds the GetSysCfg and SetSysCfg queries and stores their replies according to the device's
 * section layout. SysCfgLayoutFor picks the family and the PPPOE place from the model and
 * firmware. StoreSysCfgReply then hands the all-sections reply to that layout and holds single
 * sections to an exact size.
 */
#include "net/sys_config.h"

#include <cstring>

#include "net/cgi_command_table.h"
#include "net/device_model.h"

namespace tavix::net {

namespace {

void addConfigCookie(CCgiQuery& query, std::string_view sessionId) {
  if (!sessionId.empty()) query.AddParam("Cookie", sessionId);
}

}  // namespace

SysCfgLayout SysCfgLayoutFor(std::string_view productId, std::string_view firmware) {
  // These three models form the compact family; every other product is treated as a recorder.
  const bool compact = IsK47RModel(productId) || IsP20TModel(productId) || IsH6NFamily(productId);
  // Older firmware keeps PPPOE in the older layout's place.
  const bool pppoeOld = CompareVersion(compact ? "1007" : "1052", firmware) == 2;
  return SysCfgLayout{compact ? SysCfgFamily::Compact : SysCfgFamily::Recorder, pppoeOld};
}

CCgiQuery BuildGetSysCfgQuery(BYTE option, DWORD size, std::string_view sessionId) {
  CCgiQuery query(kCgiGetSysCfg);
  query.AddParam("Option", SysCfgOptionTable[option].name);
  // The all-sections request always asks with size 0, whatever size the caller passes.
  query.AddParam("Size", static_cast<int>(option == SYSCFG_ALL ? 0 : size));
  addConfigCookie(query, sessionId);
  return query;
}

CCgiQuery BuildSetSysCfgQuery(BYTE option, BOOL refresh, std::string_view sessionId) {
  CCgiQuery query(kCgiSetSysCfg);
  query.AddParam("Option", SysCfgOptionTable[option].name);
  if (option == SYSCFG_DNS) query.AddParam("Refresh", refresh ? "True" : "False");
  addConfigCookie(query, sessionId);
  return query;
}

int StoreSysCfgReply(BYTE option, std::span<const BYTE> reply, BYTE* destination, DWORD size,
                     const SysCfgLayout& layout, const SysCfgPlaces& places) {
  // All sections at once ignore destination and size and are spread over places.
  if (option == SYSCFG_ALL) return UnpackAllSections(reply, layout.family, layout.pppoeOld, places) ? 1 : 0;
  if (option == SYSCFG_ONLINE) {
    // The size is checked before clearing, so a list that is too long leaves the destination as it
    // was.
    if (reply.size() > size) return 0;
    std::memset(destination, 0, size);
    std::memcpy(destination, reply.data(), reply.size());
    return 1;
  }
  if (reply.size() != size) return 0;
  std::memcpy(destination, reply.data(), size);
  return 1;
}

}  // namespace tavix::net
