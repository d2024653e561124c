#pragma once

#include <cstdint>

namespace tavix::resize {

// Row functions of super-sampling, by layout; see ResizeSuperC1_8u for their arguments.
using SuperRowC1 = std::int32_t (*)(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                                    std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                                    std::int32_t dstHeight, double xScale, double yScale, double invArea,
                                    std::int32_t fractionMode);
using SuperRowC3 = std::int32_t (*)(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                                    std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth,
                                    std::int32_t dstHeight, double xScale, double yScale, double invArea,
                                    std::int32_t pixelStride, std::int32_t fractionMode);

// A variant's nine row functions, each by sample type (8u, 16u, 32f). The row functions are usually
// SuperPass (super_pass.h) with the variant's whole-row summers.
struct SuperRowTable {
  SuperRowC1 c1[3];
  SuperRowC3 c3[3];
  SuperRowC1 c4[3];
};

// The super-sampling driver every variant shares: checks, clipping, destination size, steps and
// fraction mode, then the variant's row function per plane. Arguments in the order of
// ResizeSuperSampling.
std::int32_t RunSuperSampling(const SuperRowTable& rows, const void* pSrc, std::int32_t srcWidth,
                              std::int32_t srcHeight, std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY,
                              std::int32_t roiWidth, std::int32_t roiHeight, void* pDst, std::int32_t dstStep,
                              std::int32_t dstWidth, std::int32_t dstHeight, double xFactor, double yFactor,
                              std::int32_t pixelStride, std::int32_t channels, std::int32_t sampleType,
                              std::int32_t planar, std::int32_t mapMode);

}  // namespace tavix::resize
