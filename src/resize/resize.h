#pragma once

#include <cstdint>

#include "resize/resize_types.h"

// Scales the region srcRoi of a three-sample 8-bit picture into pDst. Steps are in bytes.
std::int32_t vazeZedavu_8u_C3R(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                               std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                               double yFactor, std::int32_t interpolation);

// The generic variant of the entry: routes super-sampling reductions to their own driver and
// everything else to the engine, for packed three-channel 8-bit pixels.
std::int32_t ResizeGeneric(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                           std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                           double yFactor, std::int32_t interpolation);
