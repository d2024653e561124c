#pragma once

#include <cstddef>

#include "platform/types.h"

// Sizes of the stream and picture buffers.
constexpr std::size_t SOCKET_BUFFER_SIZE = 102400;
constexpr WORD kSocketBufferCount = 2;
constexpr WORD kImageBufferCount = 1;
constexpr std::size_t IMAGE_BUFFER_SIZE = 0x180000;
constexpr std::size_t kImageScratchSize = 8192;
constexpr std::size_t kFrameScratchSize = 1024000;

// Allocates the stream, picture, painter and preview buffers into g_lpApp (with
// new BYTE[]) and sets the ring counts and indices. 1, or 0 when any allocation failed;
// what was allocated stays for FreeSystemBuffer.
BOOL AllocateSystemBuffer();

// Frees every buffer that is not null (lp_ScreenBuffer, which the main window allocates
// with new BYTE[], included) and sets it to null; 1.
BOOL FreeSystemBuffer();

// Creates the ring semaphores of one session; 1.
BOOL InitialSemaphore();

// Closes the ring semaphores that are not 0 and sets them to 0; 1.
BOOL CloseSemaphores();

// Tests make the buffer allocations fail from the n-th one on (counted from 0 in the
// order AllocateSystemBuffer allocates); a negative n lets all succeed.
void SetBufferAllocationFailureFrom(int n);
