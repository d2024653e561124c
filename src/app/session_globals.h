#pragma once

#include <atomic>

#include "platform/shared_text.h"
#include "platform/types.h"

// The device's session identifier (at most 63 characters): every request after the
// login carries it.
extern tavix::platform::SharedText g_szSessionID;

// The PC's own IPv4 address as dotted text, sent as each request's "Host:".
extern tavix::platform::SharedText LocalIpAddress;

// Why the last stream ended.
extern std::atomic<DWORD> g_dwStreamError;

// A device address or web port that the network page changed; taken over by the next
// request the device answers with 200.
extern std::atomic<BOOL> g_fPendingWebPort;
extern std::atomic<WORD> g_wPendingWebPort;
extern std::atomic<BOOL> g_fPendingServer;
extern tavix::platform::SharedText g_strPendingServer;
