#pragma once

#include <cstdint>

// Entry points of the kernels as the engine calls them. Sample-typed pointers travel as
// void pointers so one table holds every sample type; steps and offsets count samples.

using NearestKernel = void (*)(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                               std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset,
                               std::int32_t pixelStride);

// yWeight and xWeight are 16-bit weights in 1/16384 and the row buffers 16-bit for 8u and 16u;
// both are floats for 32f.
using LinearKernel = void (*)(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                              std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                              const std::int32_t* colOffset, const void* yWeight, const void* xWeight,
                              void* rowBuffer0, void* rowBuffer1, std::int32_t pixelStride, std::int32_t channels);

using CubicKernel = void (*)(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                             std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                             const std::int32_t* colOffset, const float* yFraction, const float* xFraction,
                             float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3,
                             std::int32_t pixelStride, std::int32_t channels);

// srcColumnsRight is srcWidth - roiX and srcRowsBelow srcHeight - roiY: the image from the region's origin on.
using LanczosKernel = void (*)(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                               std::int32_t dstWidth, std::int32_t dstHeight, const std::int32_t* rowOffset,
                               const std::int32_t* colOffset, const float* yTaps, const float* xTaps,
                               float* rowBuffer0, float* rowBuffer1, float* rowBuffer2, float* rowBuffer3,
                               float* rowBuffer4, float* rowBuffer5, std::int32_t roiX, std::int32_t roiY,
                               std::int32_t srcColumnsRight, std::int32_t srcRowsBelow, std::int32_t singleStep,
                               std::int32_t pixelStride, std::int32_t channels);

// One entry of a variant's kernel table: the kernel of the row's interpolation kind (the others null).
struct ResizeKernelEntry {
  NearestKernel nearest = nullptr;
  LinearKernel linear = nullptr;
  CubicKernel cubic = nullptr;
  LanczosKernel lanczos = nullptr;
};

inline constexpr int kKernelRows = 9;
inline constexpr int kKernelColumns = 3;  // by sample type
