#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace tavix::app {

// lParam values of WM_RELOGIN_STATUS, as the main window's status handler reads them.
constexpr LONG kReloginStatusElapsed = 0;     // wParam: seconds since the re-login began
constexpr LONG kReloginStatusStart = 1;       // wParam: address of kStartLoginText
constexpr LONG kReloginStatusFailed = 3;
constexpr LONG kReloginStatusLinked = 5;
constexpr LONG kReloginStatusUnlinked = 6;
constexpr LONG kReloginStatusTooManyUsers = 7;

// The text whose address status 1 carries; it lives as long as the program.
inline constexpr char kStartLoginText[] = "Start login";

// The pause after failed attempt number `attempt` (from 0): 3 s more for every 2000
// attempts, at most 30 s.
DWORD ReLoginBackOffMs(std::uint64_t attempt);

}  // namespace tavix::app

// Logs in again and again, with pauses, until the device accepts the login and answers
// the device-information request; then refreshes the main window, has the session
// rebuilt and starts it. Returns 0 after success, kThreadStoppedExitCode when asked to
// stop.
DWORD ReLoginThread(void* unused);

namespace tavix::app {

// Ends a running re-login thread (30 ms, then waiting on) and starts a new one into
// h_ReLoginThread; false when it could not be started.
bool StartReLoginThread();

// Ends the re-login thread, if any, the cooperative way.
void EndReLoginThread(DWORD ms);

// The pause between the session the re-login has built and its start: it sleeps 2 s on the
// thread's stop request and returns false when the thread is to stop. Tests hold the
// re-login there with a pause of their own; an empty one gives the 2 s back.
void SetReLoginStartPause(std::function<bool()> pause);

// The main window's connect: starts the re-login thread while no login or stream session
// is under way (f_SessionActive 0). False when a session is under way or the thread
// could not be started.
bool ConnectSession();

}  // namespace tavix::app
