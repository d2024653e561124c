#pragma once

#include "resize/kernel_types.h"

// The SSE-class variant's 27 kernels: the shared row walks with the SSE-class row helpers. The
// nearest-neighbour kernels do no arithmetic and are the generic variant's.
namespace tavix::resize::sse {

// Rows: 0 Lanczos 3/4 channels, 1 Lanczos 1 channel, 2 cubic 3/4, 3 cubic 1, 4 linear 3/4, 5 linear 1,
// 6 nearest 3 channels, 7 nearest 1, 8 nearest 4; columns 8u, 16u, 32f.
extern const ResizeKernelEntry ResizeKernelTable[kKernelRows][kKernelColumns];

}  // namespace tavix::resize::sse
