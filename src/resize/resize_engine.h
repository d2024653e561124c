#pragma once

#include <cstdint>

// Checks the arguments, clips the regions, maps destination pixels to source positions, builds the
// offset and weight tables and scratch rows, and runs one kernel (one per plane for planar data).
// pSrc and pDst point at the source picture and the destination region, or, when planar is 1, at
// arrays of plane pointers (3 planes for channels 3, otherwise 4). Steps are in bytes.
std::int32_t ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                          std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                          void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                          double xFactor, double yFactor, double xShift, double yShift, std::int32_t pixelStride,
                          std::int32_t channels, std::int32_t sampleType, std::int32_t planar,
                          std::int32_t interpolation, std::int32_t mapMode);
