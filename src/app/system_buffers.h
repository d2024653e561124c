#pragma once

#include <cstddef>

#include "platform/types.h"
#include "stream/stream_buffers.h"

namespace tavix::app {

// Ring counts and the sizes of the buffers only start-up and exit handle.
constexpr WORD kSocketBufferCount = 2;
constexpr WORD kImageBufferCount = 1;
constexpr std::size_t kImageScratchSize = 8192;
constexpr std::size_t kFrameScratchSize = 1024000;
constexpr std::size_t kPreviewBufferSize = 0x180000;

}  // namespace tavix::app

// Allocates the stream, picture, pre-alarm, recorder, painter and preview buffers into
// g_lpApp (plain buffers with new BYTE[]) and sets the ring counts and indices. 1, or 0
// when any allocation failed; what was allocated stays for FreeSystemBuffer.
BOOL AllocateSystemBuffer();

// Frees every buffer that is not null (lp_ScreenBuffer, which the main window allocates
// with new BYTE[], included), the pre-alarm ring's, the recorders' and the alarm list's,
// and sets each to null; 1.
BOOL FreeSystemBuffer();

// Creates the ring semaphores of one session and the recorders' semaphores and events;
// 1, or 0 when one could not be created.
BOOL InitialSemaphore();

// Closes the ring semaphores that are not 0 and sets them to 0, and has each recorder
// close its own; 1.
BOOL CloseSemaphores();

namespace tavix::app {

// Tests make the plain buffer allocations fail from the n-th one on (counted from 0 in
// the order AllocateSystemBuffer allocates); a negative n lets all succeed.
void SetBufferAllocationFailureFrom(int n);

}  // namespace tavix::app
