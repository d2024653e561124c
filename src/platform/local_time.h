#pragma once

#include "platform/types.h"

namespace tavix::platform {

// The PC's wall-clock time in its own time zone, with the day of the week and milliseconds.
SYSTEMTIME localTime();

}  // namespace tavix::platform
