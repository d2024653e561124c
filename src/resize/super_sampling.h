/*
 * Declares the generic area-averaging entry point and its nine row functions, one per channel
 * count and sample type. The entry point clips, sizes and stages through the shared driver. Each
 * row function then averages one plane or one interleaved picture whose geometry the driver has
 * already fixed.
 */
#pragma once

#include <cstdint>

// Reduction by area averaging (interpolation 8). pSrc and pDst point at the source picture and the
// destination region, or, when planar is 1, at arrays of plane pointers. Steps are in bytes.
std::int32_t ResizeSuperSampling(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight,
                                 std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth,
                                 std::int32_t roiHeight, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                                 std::int32_t dstHeight, double xFactor, double yFactor, std::int32_t pixelStride,
                                 std::int32_t channels, std::int32_t sampleType, std::int32_t planar,
                                 std::int32_t mapMode);

// Row passes. srcColumns and srcRows bound what is read from the region's origin: a destination pixel
// whose area reaches past them takes the region's last column or row for the part beyond. A pass
// returns 0, or -9 when its accumulator row cannot be allocated (then nothing is written).
std::int32_t ResizeSuperC1_8u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea,
                            std::int32_t fractionMode);
// pixelStride is the distance in samples between pixels in source and destination alike. Only the
// first three samples of each pixel are read and written, so with a stride of 4 the fourth sample
// is left as it was.
std::int32_t ResizeSuperC3_8u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea, std::int32_t pixelStride,
                            std::int32_t fractionMode);
// Four-channel passes average all four samples of each pixel, with a fixed stride of 4.
std::int32_t ResizeSuperC4_8u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea,
                            std::int32_t fractionMode);
// The 8u and 16u passes sum in 32-bit unsigned integers when fractionMode is 0 and in float
// otherwise. The average is rounded by adding 0.5 and truncating: 10, 20, 30 and 41 with invArea
// 0.25 give 25.25, stored as 25.
std::int32_t ResizeSuperC1_16u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea,
                            std::int32_t fractionMode);
std::int32_t ResizeSuperC3_16u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea, std::int32_t pixelStride,
                            std::int32_t fractionMode);
std::int32_t ResizeSuperC4_16u(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea,
                            std::int32_t fractionMode);
// Float passes always accumulate in float and store the scaled sum as float, without rounding to a
// whole value.
std::int32_t ResizeSuperC1_32f(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea,
                            std::int32_t fractionMode);
std::int32_t ResizeSuperC3_32f(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea, std::int32_t pixelStride,
                            std::int32_t fractionMode);
// With fractionMode 0, each destination pixel sums exactly xScale by yScale whole source pixels.
// Otherwise partial rows and columns are weighted by their fractions, carried from one destination
// pixel to the next.
std::int32_t ResizeSuperC4_32f(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                            std::int32_t dstHeight, double xScale, double yScale, double invArea,
                            std::int32_t fractionMode);
