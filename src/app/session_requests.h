#pragma once

#include <string>

#include "net/cgi_query.h"
#include "net/login_requests.h"
#include "platform/types.h"

struct KernelObject;

// BuildDeviceInfoQuery with the session's identifier (g_szSessionID).
CCgiQuery BuildDeviceInfoQuery(DWORD resolution, DWORD quality);

// Whether the device in `app` is asked for the newer frame header.
bool WantsNewFrameHeader(const KernelObject& app);

// The session's device-information request for the device and settings in `app`.
CCgiQuery BuildSessionDeviceInfoQuery(const KernelObject& app);

// Sends one login-phase request and returns its reply text (empty on failure or an
// empty reply); `status` receives the status of a refusal.
std::string SendLoginRequest(BYTE command, const CCgiQuery& query, WORD timeoutSeconds, DWORD* status = nullptr);
