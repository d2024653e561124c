#pragma once

#include "resize/kernel_types.h"

// The generic variant's kernels. Rows: 0 Lanczos 3/4 channels, 1 Lanczos 1 channel, 2 cubic 3/4,
// 3 cubic 1, 4 linear 3/4, 5 linear 1, 6 nearest 3 channels, 7 nearest 1, 8 nearest 4.
extern const ResizeKernelEntry ResizeKernelTable[kKernelRows][kKernelColumns];
