#pragma once

#include <string>
#include <string_view>

#include "net/cgi_query.h"
#include "platform/types.h"

// Replies of the login and device-information requests fit this many bytes.
inline constexpr DWORD kLoginReplyCapacity = 1024;

// "/Login.cgi" with "Username" and "Password"; never carries the session identifier.
CCgiQuery BuildLoginQuery(std::string_view user, std::string_view password);

// "/Getdeviceinfo.cgi" with "Cookie" (while the session identifier is not empty),
// "RES" and "QUA"; the re-login adds its own channel items after these.
CCgiQuery BuildDeviceInfoQuery(DWORD resolution, DWORD quality);

// Sends one login-phase request and returns its reply text (empty on failure or an
// empty reply); `status` receives the status of a refusal.
std::string SendLoginRequest(BYTE command, const CCgiQuery& query, WORD timeoutSeconds, DWORD* status = nullptr);
