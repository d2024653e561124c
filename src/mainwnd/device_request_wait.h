#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/types.h"

class CCgiQuery;

namespace tavix::mainwnd {

// Runs a device request that may take seconds. Called on the GUI thread it runs the
// request on a worker while the GUI thread waits in a local event loop that takes no
// user input, so the windows keep painting and the user cannot act meanwhile (a window
// close that comes meanwhile is carried out once the request has returned); on any
// other thread it runs the request in place. When the program starts closing the worker
// is asked to stop (its socket waits and sleeps wake), so the close never waits for the
// request's time-out.
void RunDeviceRequest(const std::function<void()>& request);

// The same wait for local work the program's close needs whole: a teardown, a
// recorder's end, the end of another worker, the disc engine's calls, the player's start.
void RunLocalWork(const std::function<void()>& work);

// One request of the windows, 15 s each way, through RunDeviceRequest: the body when
// given, and up to `replyCapacity` bytes of the answer into `reply` when asked for.
// 1 when the device answered 200, else 0; 0 at once, sending nothing, once the program is
// closing on a signal.
int SendWindowRequest(BYTE command, const CCgiQuery& query, std::span<const BYTE> body = {},
                      std::string* reply = nullptr, DWORD replyCapacity = 0);

// The request a window's Cancel sends to stop or undo work on the device (a backup's
// cancel, the PTZ picker's reset), as SendWindowRequest sends it. On the program's close
// path it is still sent, as the Cancel the close makes sends it, and is stopped when the
// close's time for such requests is up.
int SendCancelRequest(BYTE command, const CCgiQuery& query, std::string* reply = nullptr, DWORD replyCapacity = 0);

}  // namespace tavix::mainwnd
