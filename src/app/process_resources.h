#pragma once

#include "platform/types.h"

// Creates the kernel-request bus and the process events and starts
// Process_Terminate_Thread, Process_Init_Thread and Process_KernelMessageThread. 1, or 0
// at the first failed creation.
BOOL InitProcessResource();

// Ends the process threads (and the re-login, firmware-upload and login threads),
// releases the CtrlFile.ini records and closes the process events and the bus; every
// member it handles is 0 afterwards, so a second run does nothing. 1.
BOOL ExitProcessResource();

namespace tavix::app {

// How long ExitProcessResource waits for the bus's lock to post its end request: the
// longest request (a lost stream: up to 10 s for the teardown) and some margin.
constexpr DWORD kExitBusLockWaitMs = 20000;

}  // namespace tavix::app
