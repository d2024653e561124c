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
// other thread it runs the request in place.
void RunDeviceRequest(const std::function<void()>& request);

// One request of the windows, 15 s each way, through RunDeviceRequest: the body when
// given, and up to `replyCapacity` bytes of the answer into `reply` when asked for.
// 1 when the device answered 200, else 0; 0 at once, sending nothing, once the program is
// closing on a signal.
int SendWindowRequest(BYTE command, const CCgiQuery& query, std::span<const BYTE> body = {},
                      std::string* reply = nullptr, DWORD replyCapacity = 0);

}  // namespace tavix::mainwnd
