#pragma once

#include <cstdint>

namespace tavix::resize {

// Vector form of the nearest-neighbour gather of packed three-byte pixels (nearest_kernels.cpp):
// every 16 destination bytes of a row are one byte shuffle of a 16-byte window of the source row.
// It applies when each such window fits between the first and the last source byte the row reads,
// as it does when enlarging; it then forms every row and returns true. Otherwise, and at the scalar
// level, it writes nothing and returns false. Arguments as the nearest kernels', pixelStride 3.
// A repeated source row is gathered once; screen-sized destinations are written around the cache.
bool FastNearestRowsC3_8u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                          std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset);

}  // namespace tavix::resize
