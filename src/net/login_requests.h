#pragma once

#include <string>
#include <string_view>

#include "net/cgi_query.h"
#include "platform/types.h"

// Replies of the login and device-information requests fit this many bytes.
inline constexpr DWORD kLoginReplyCapacity = 1024;

// "/Login.cgi" with "Username" and "Password"; never carries the session identifier.
CCgiQuery BuildLoginQuery(std::string_view user, std::string_view password);

namespace tavix::net {

// "/Getdeviceinfo.cgi" with "Cookie" (while the session identifier is not empty),
// "RES" and "QUA"; the re-login adds its own channel items after these.
CCgiQuery BuildDeviceInfoQuery(DWORD resolution, DWORD quality, std::string_view sessionId);

// Whether a device of this model and firmware is asked for the newer frame header
// ("NEWHR"): recorders with firmware not older than "1046", the K47R from "1006", the
// P20T always.
bool WantsNewFrameHeader(std::string_view productId, std::string_view firmware);

// What the session's device-information request carries.
struct SessionDeviceInfo {
  DWORD resolution = 0;
  DWORD quality = 0;
  BYTE channel = 0;
  bool newFrameHeader = false;
  std::string sessionId;
};

// The session's device-information request: the items above, then "CH" with the
// selected channel and, when the newer frame header is wanted, "NEWHR" = 1.
CCgiQuery BuildSessionDeviceInfoQuery(const SessionDeviceInfo& info);

}  // namespace tavix::net
