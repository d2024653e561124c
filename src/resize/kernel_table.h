#pragma once

#include "resize/kernel_types.h"

// One entry of the kernel table: the kernel of the row's interpolation kind (the other members are null).
struct ResizeKernelEntry {
  NearestKernel nearest = nullptr;
  LinearKernel linear = nullptr;
  CubicKernel cubic = nullptr;
  LanczosKernel lanczos = nullptr;
};

inline constexpr int kKernelRows = 9;
inline constexpr int kKernelColumns = 3;  // by sample type

// Rows: 0 Lanczos 3/4 channels, 1 Lanczos 1 channel, 2 cubic 3/4, 3 cubic 1, 4 linear 3/4, 5 linear 1,
// 6 nearest 3 channels, 7 nearest 1, 8 nearest 4.
extern const ResizeKernelEntry ResizeKernelTable[kKernelRows][kKernelColumns];
