/*
 * Declares nine kernels with one shared signature, for one, three or four samples per pixel in
 * 8-bit, 16-bit or 32-bit float samples; the macro that spells the signature is undefined after
 * use.
 */
#pragma once

#include <cstdint>

// Nearest-neighbour kernels: every destination pixel copies the source pixel its offsets name.
#define TAVIX_NEAREST_KERNEL(name)                                                                         \
  void name(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight, \
            const std::int32_t* rowOffset, const std::int32_t* colOffset, std::int32_t pixelStride)

TAVIX_NEAREST_KERNEL(ResizeNearestC1_8u);
// Only the three-sample kernels read pixelStride; the one- and four-sample kernels ignore it and
// treat pixels as packed.
TAVIX_NEAREST_KERNEL(ResizeNearestC3_8u);
TAVIX_NEAREST_KERNEL(ResizeNearestC4_8u);
TAVIX_NEAREST_KERNEL(ResizeNearestC1_16u);
TAVIX_NEAREST_KERNEL(ResizeNearestC3_16u);
TAVIX_NEAREST_KERNEL(ResizeNearestC4_16u);
TAVIX_NEAREST_KERNEL(ResizeNearestC1_32f);
TAVIX_NEAREST_KERNEL(ResizeNearestC3_32f);
TAVIX_NEAREST_KERNEL(ResizeNearestC4_32f);

#undef TAVIX_NEAREST_KERNEL
