#pragma once

#include <span>
#include <string_view>

#include "net/cgi_query.h"
#include "net/sys_cfg_sections.h"
#include "platform/types.h"

// How the connected device lays out its sections.
struct SysCfgLayout {
  SysCfgFamily family = SysCfgFamily::Recorder;
  // Firmware older than the newer PPPOE layout keeps it in the older place.
  bool pppoeOld = false;
};

namespace tavix::net {

// A "/GetSysCfg.cgi" reply fits this many bytes.
inline constexpr DWORD kSysCfgReplyCapacity = 4096;

// The layout of a device of this model and firmware.
SysCfgLayout SysCfgLayoutFor(std::string_view productId, std::string_view firmware);

// "/GetSysCfg.cgi" for one section (its size) or, with SYSCFG_ALL, every section (size
// 0), with "Cookie" while the session identifier is not empty.
CCgiQuery BuildGetSysCfgQuery(BYTE option, DWORD size, std::string_view sessionId);

// "/SetSysCfg.cgi" for one section; the DNS section carries "Refresh".
CCgiQuery BuildSetSysCfgQuery(BYTE option, BOOL refresh, std::string_view sessionId);

// Stores a "/GetSysCfg.cgi" reply: one section into `destination` (exactly `size`
// bytes), the online-user list (at most `size` bytes, the rest cleared), or with
// SYSCFG_ALL every section at once into `places`. A reply that does not fit the
// section exactly returns 0 and leaves the destination unchanged.
int StoreSysCfgReply(BYTE option, std::span<const BYTE> reply, BYTE* destination, DWORD size,
                     const SysCfgLayout& layout, const SysCfgPlaces& places);

}  // namespace tavix::net
