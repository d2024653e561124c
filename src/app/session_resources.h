#pragma once

#include <mutex>

#include "platform/types.h"

namespace tavix::app {

// Serialises building and tearing down a session's handles (InitLoginResource,
// ExitLoginResource, InitialSemaphore, CloseSemaphores): the session teardown thread,
// the rebuild thread and the main window's close path may otherwise meet. Recursive, so
// a teardown or a rebuild holds it across its steps.
std::recursive_mutex& SessionResourceMutex();

}  // namespace tavix::app

// Creates the events of one login session and starts its threads, which wait for their
// start events. 1, or 0 at the first failed creation.
BOOL InitLoginResource();

// Ends the session threads and closes the session events; every member it handles is 0
// afterwards, so a second run does nothing. 1.
BOOL ExitLoginResource();

namespace tavix::app {

// Starts the stream and the life-time count of the session that InitLoginResource
// built: sets h_TimerEvent and h_StartToGetJpegImageEvent. The main window calls it as
// the last step of its set-up; the re-login thread after a rebuild.
void SignalSessionStart();

}  // namespace tavix::app
