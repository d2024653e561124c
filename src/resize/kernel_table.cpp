/*
 * Fills the generic variant's kernel table using designated initializers. Each entry sets only the
 * member for its row's interpolation kind, leaving the other three null. Rows follow the order
 * listed in kernel_table.h, and the columns are 8u, 16u and 32f samples.
 */
#include "resize/kernel_table.h"

#include "resize/cubic_kernels.h"
#include "resize/lanczos_kernels.h"
#include "resize/linear_kernels.h"
#include "resize/nearest_kernels.h"

// For Lanczos, cubic and linear, the combined 3/4-channel row comes before the one-channel row.
// Nearest instead has three separate rows: three channels, then one, then four.
constexpr ResizeKernelEntry ResizeKernelTable[kKernelRows][kKernelColumns] = {
    {{.lanczos = ResizeLanczosCn_8u}, {.lanczos = ResizeLanczosCn_16u}, {.lanczos = ResizeLanczosCn_32f}},
    {{.lanczos = ResizeLanczosC1_8u}, {.lanczos = ResizeLanczosC1_16u}, {.lanczos = ResizeLanczosC1_32f}},
    {{.cubic = ResizeCubicCn_8u}, {.cubic = ResizeCubicCn_16u}, {.cubic = ResizeCubicCn_32f}},
    {{.cubic = ResizeCubicC1_8u}, {.cubic = ResizeCubicC1_16u}, {.cubic = ResizeCubicC1_32f}},
    {{.linear = ResizeLinearCn_8u}, {.linear = ResizeLinearCn_16u}, {.linear = ResizeLinearCn_32f}},
    {{.linear = ResizeLinearC1_8u}, {.linear = ResizeLinearC1_16u}, {.linear = ResizeLinearC1_32f}},
    {{.nearest = ResizeNearestC3_8u}, {.nearest = ResizeNearestC3_16u}, {.nearest = ResizeNearestC3_32f}},
    {{.nearest = ResizeNearestC1_8u}, {.nearest = ResizeNearestC1_16u}, {.nearest = ResizeNearestC1_32f}},
    {{.nearest = ResizeNearestC4_8u}, {.nearest = ResizeNearestC4_16u}, {.nearest = ResizeNearestC4_32f}},
};
