/*
 * Defines the shared session values; the atomics start at zero, so no change is pending.
 */
#include "app/session_globals.h"

tavix::platform::SharedText g_szSessionID;
tavix::platform::SharedText LocalIpAddress;
std::atomic<DWORD> g_dwStreamError{0};
std::atomic<BOOL> g_fPendingWebPort{0};
std::atomic<WORD> g_wPendingWebPort{0};
std::atomic<BOOL> g_fPendingServer{0};
tavix::platform::SharedText g_strPendingServer;
