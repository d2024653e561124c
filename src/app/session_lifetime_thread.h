#pragma once

#include "platform/types.h"

// Counts the session's life time from h_TimerEvent. With a limit (dw_LifeTime minutes,
// -1 unlimited) it ends the stream when the time is used up, shows kLifeTimeUpText and
// asks the main window to close (WM_CLOSE_REQUEST). h_EndofTimerEvent or a stop request
// ends the count without either. Returns 0, or kThreadStoppedExitCode when stopped.
DWORD SessionLifetimeThread(void* unused);

namespace tavix::app {

// The status-line text shown when the session's life time has run out.
inline constexpr const char* kLifeTimeUpText = "Life time is Up.Application shutdown later";

// Whether `seconds` have used up a life time of `lifeTimeMinutes` as the device sent it:
// the minutes times 60 in 32-bit unsigned arithmetic, so any device value is defined.
bool LifeTimeUsedUp(DWORD seconds, int lifeTimeMinutes);

}  // namespace tavix::app
