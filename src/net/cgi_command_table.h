#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"

namespace tavix::net {

// One device CGI path by command number; the number always equals the row's index.
struct CgiCommand {
  DWORD id;
  std::string_view path;
};

inline constexpr std::size_t kCgiCommandCount = 40;

}  // namespace tavix::net

extern const tavix::net::CgiCommand CgiCommandTable[tavix::net::kCgiCommandCount];

namespace tavix::net {

// The path of a command number, or an empty view for a number outside the table.
std::string_view CgiPath(BYTE command);

// Command numbers this layer sends itself.
inline constexpr BYTE kCgiLogin = 0;
inline constexpr BYTE kCgiGetvideo = 1;
inline constexpr BYTE kCgiGetSysCfg = 6;
inline constexpr BYTE kCgiSetSysCfg = 8;
inline constexpr BYTE kCgiRS485Cmd = 11;
inline constexpr BYTE kCgiReboot = 13;
inline constexpr BYTE kCgiGetdeviceinfo = 14;
inline constexpr BYTE kCgiGetDvrHDD = 17;
inline constexpr BYTE kCgiNetworkBk = 18;
inline constexpr BYTE kCgiGetSearchList = 23;
inline constexpr BYTE kCgiCancelNB = 25;
inline constexpr BYTE kCgiGetDvrDate = 33;
inline constexpr BYTE kCgiSetDvrDate = 34;
inline constexpr BYTE kCgiGetRecordSetting = 35;
inline constexpr BYTE kCgiSetRecordSetting = 36;
inline constexpr BYTE kCgiSearchPlayBack = 39;

}  // namespace tavix::net
