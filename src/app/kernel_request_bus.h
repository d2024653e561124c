#pragma once

#include <cstdint>
#include <string_view>

#include "platform/types.h"

// Request codes of the kernel-request bus.
constexpr DWORD Get_Image_TimeOut_Message = 1;
constexpr DWORD Show_Image_Message = 2;
constexpr DWORD Play_Alarm_Audio_Message = 4;
constexpr DWORD Stop_Alarm_Audio_Message = 5;
constexpr DWORD Exit_Kernel_Message = 6;
constexpr DWORD Execute_Player_Message = 7;

// The companion player's file name in the program folder.
inline constexpr std::string_view kPlayerProgramName = "VideoPlayer";
// The longest file path request 7 hands to the player.
constexpr std::size_t kPlayerPathMax = 4095;

// Posts a request: takes the slot's lock (h_KernelMessageLockSemaphore) without time-out,
// writes the code and its arguments, rings the doorbell. The kernel thread releases the
// lock when it has served the request. False when the lock could not be taken (the bus
// is closed, or the calling worker was asked to stop).
bool PostKernelMessage(DWORD code, std::uintptr_t param1 = 0, std::uintptr_t param2 = 0);

// Serves the bus until request 6 (which ends it with the lock still taken) or a stop
// request (exit code kThreadStoppedExitCode). Request 7 takes in Param1 the address of a
// zero-terminated file path that stays valid until the request has been served.
DWORD Process_KernelMessageThread(void* unused);
