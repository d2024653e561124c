#pragma once

#include <cstdint>

#include "platform/types.h"

// Request codes of the kernel-request bus that the stream threads post.
constexpr DWORD Get_Image_TimeOut_Message = 1;
constexpr DWORD Show_Image_Message = 2;

// Posts a request on the kernel-request bus: takes the slot's lock (without time-out;
// a stop request of the calling thread ends the wait), writes the code, and rings the
// doorbell. The kernel-request thread releases the lock once it has served the request.
// False when the lock could not be taken; nothing is posted then.
bool PostKernelRequest(DWORD code);
// The same, with both arguments written.
bool PostKernelRequest(DWORD code, std::uintptr_t param1, std::uintptr_t param2);
