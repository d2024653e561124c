#pragma once

#include <cstdint>

#include "platform/types.h"

// Tears the session down each time h_Process_Notify_TerminateEvent is set (stream
// flags cleared, life time unlimited, session threads ended, ring semaphores closed)
// and answers with h_Process_Reply_TerminateEvent. Runs until asked to stop
// (kThreadStoppedExitCode).
DWORD Process_Terminate_Thread(void* unused);

// Builds a new session each time h_Process_Notify_InitEvent is set and answers with
// h_Process_Reply_InitEvent. A failed build is written to trace.log and its partial
// session taken down again; SessionRebuildSucceeded then tells the asker. Runs until
// asked to stop.
DWORD Process_Init_Thread(void* unused);

namespace tavix::app {

// Whether the last rebuild that Process_Init_Thread answered succeeded.
bool SessionRebuildSucceeded();

// Asks Process_Init_Thread for a rebuild; returns the request's number for the wait.
std::uint64_t RequestSessionRebuild();

enum class RebuildAnswer { Built, Failed, NoAnswer, Stopped };

// Waits up to `ms` for the answer to request `number`; an answer to an older request
// (one whose asker stopped waiting) is passed over.
RebuildAnswer WaitForSessionRebuild(std::uint64_t number, DWORD ms);

// The main window's disconnect: ends the stream and has the session torn down; 1 when
// the teardown answered within 10 s, else 0.
BOOL DisconnectSession();

}  // namespace tavix::app
