#pragma once

#include "platform/types.h"
#include "platform/worker_start.h"

namespace tavix {

// The exit code of a thread that was asked to stop before its work was done.
constexpr DWORD kThreadStoppedExitCode = 31;

// Handle members that several threads may close are read, stored and taken out under
// one lock, so a member is never reset while another thread copies it.
HANDLE CopyHandleMember(const HANDLE& member);
void StoreHandleMember(HANDLE& member, HANDLE value);
HANDLE TakeHandleMember(HANDLE& member);

// Closes the member when it is not 0 and sets it to 0.
void CloseHandleMember(HANDLE& member);

// Ends the thread in the member the cooperative way (stop request, `ms` to finish, then
// waiting on with a diagnostic line) and sets the member to 0; a 0 member is left.
void EndThreadMember(HANDLE& member, DWORD ms);

// Creates an auto- or manual-reset event into the member; false when it could not be
// created.
bool CreateEventMember(HANDLE& member, bool manualReset = false);

// Starts one of the Parts' thread procedures into the member; false when it could not
// be started.
bool StartThreadMember(HANDLE& member, DWORD& threadId, const char* name, DWORD (*procedure)(void*));

}  // namespace tavix
