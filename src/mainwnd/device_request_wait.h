#pragma once

#include <functional>

namespace tavix::mainwnd {

// Runs a device request that may take seconds. Called on the GUI thread it runs the
// request on a worker while the GUI thread waits in a local event loop that takes no
// user input, so the windows keep painting and the user cannot act meanwhile; on any
// other thread it runs the request in place.
void RunDeviceRequest(const std::function<void()>& request);

}  // namespace tavix::mainwnd
