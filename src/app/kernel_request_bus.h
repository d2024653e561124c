#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"
#include "stream/kernel_request.h"

// Request codes of the kernel-request bus besides the stream's (1 and 2); requests are
// posted with PostKernelRequest.
constexpr DWORD Play_Alarm_Audio_Message = 4;
constexpr DWORD Stop_Alarm_Audio_Message = 5;
constexpr DWORD Exit_Kernel_Message = 6;
constexpr DWORD Execute_Player_Message = 7;

namespace tavix::app {

// The companion player's file name in the program folder.
inline constexpr std::string_view kPlayerProgramName = "VideoPlayer";
// The longest file path request 7 hands to the player.
constexpr std::size_t kPlayerPathMax = 4095;

// Posts a request on the kernel-request bus: takes the slot's lock (without time-out;
// a stop request of the calling thread ends the wait), writes the code, and rings the
// doorbell. The kernel-request thread releases the lock once it has served the request.
// False when the lock could not be taken; nothing is posted then.
bool PostKernelRequest(DWORD code);
// The same, with both arguments written.
bool PostKernelRequest(DWORD code, std::uintptr_t param1, std::uintptr_t param2);

// Request 7 on a copy of `path` that the bus keeps until the request has been served, so
// the caller's text may go at once.
bool PostPlayerRequest(std::string path);

}  // namespace tavix::app

// Serves the bus until request 6 (which ends it with the lock still taken) or a stop
// request (exit code kThreadStoppedExitCode). Request 7 takes in Param1 the address of a
// zero-terminated file path that stays valid until the request has been served.
DWORD Process_KernelMessageThread(void* unused);
