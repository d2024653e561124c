#pragma once

#include <string>

#include "platform/types.h"

struct KernelObject;

// Before a channel of a multi-channel recorder is chosen: asks the device for its PTZ
// cameras ("/PTZReset.cgi") and rebuilds the peripheral list as the recorder followed
// by those cameras. 1, or 0 after a failed request (reported); other devices 1 at once.
BOOL RefreshPtzSlaves(KernelObject& app);

namespace tavix::mainwnd {

// "/PTZReset.cgi" with the session's cookie; the reply text, or nothing after a failure.
bool SendPtzReset(std::string* reply);
// The PTZ picker's Cancel: the same reset, which lets the cameras go; it is sent also on the
// program's close path, where the close's Cancel of the picker sends it.
bool SendPtzCancelReset();

}  // namespace tavix::mainwnd
