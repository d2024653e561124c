#pragma once

// Names shared by the SSE2-class and SSE3-class variants. Both are built from one core (the sse2_*
// headers), instantiated once per variant with the tags below, so the SSE3-class routines call only
// SSE3-class routines and both compute the same bits with nothing beyond SSE2.

#include <array>
#include <cstdint>

#include "resize/resize_types.h"

namespace tavix::resize::sse2core {

// Variant tags: each instantiation of the core is a variant of its own.
struct Sse2Class {};
struct Sse3Class {};

// Entries of the Lanczos window these two variants read: L(n / 100) for n = 0..300, then four zeros,
// so the weight builder may read entry n + 1 for n up to 300. The generic variant's table of the same
// name has 304 entries (three zeros after the 301 values); the values are the same bits.
inline constexpr int kLanczosTableEntries = 305;

}  // namespace tavix::resize::sse2core

namespace tavix::resize::sse2 {

// The dispatcher's table names this entry ResizeSse2 (slot 3).
std::int32_t Sse2Resize_8u_C3R(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                               std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                               double yFactor, std::int32_t interpolation);

// The variant's engine and super-sampling driver, with the generic ResizeEngine's and
// ResizeSuperSampling's arguments.
std::int32_t Sse2ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                              std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                              void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                              double xFactor, double yFactor, double xShift, double yShift, std::int32_t pixelSize,
                              std::int32_t nChannels, std::int32_t dataType, std::int32_t planar,
                              std::int32_t interpolation, std::int32_t mode);
std::int32_t Sse2ResizeSuper(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                             std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                             void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                             double xFactor, double yFactor, std::int32_t pixelSize, std::int32_t nChannels,
                             std::int32_t dataType, std::int32_t planar, std::int32_t mode);

// One table for both variants.
extern const std::array<float, sse2core::kLanczosTableEntries> LanczosTable;

}  // namespace tavix::resize::sse2

namespace tavix::resize::sse3 {

// The dispatcher's table names this entry ResizeSse3 (slot 4).
std::int32_t Sse3Resize_8u_C3R(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                               std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                               double yFactor, std::int32_t interpolation);

// The variant's engine and super-sampling driver, with the generic ResizeEngine's and
// ResizeSuperSampling's arguments.
std::int32_t Sse3ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                              std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                              void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                              double xFactor, double yFactor, double xShift, double yShift, std::int32_t pixelSize,
                              std::int32_t nChannels, std::int32_t dataType, std::int32_t planar,
                              std::int32_t interpolation, std::int32_t mode);
std::int32_t Sse3ResizeSuper(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                             std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                             void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                             double xFactor, double yFactor, std::int32_t pixelSize, std::int32_t nChannels,
                             std::int32_t dataType, std::int32_t planar, std::int32_t mode);

}  // namespace tavix::resize::sse3
