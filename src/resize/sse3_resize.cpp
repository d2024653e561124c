/*
 * Exports the SSE3-class variant as three functions: the packed 8u entry, the general resize
 * engine and the super-sampling driver. Each passes every argument unchanged to the sse2core
 * template instantiated with the Sse3Class tag.
 */
#include "resize/sse2_names.h"
#include "resize/sse2_variant.h"

namespace tavix::resize::sse3 {

using Core = sse2core::Sse3Class;

// Packed 8u entry; inside ResizeEntry, nearest and linear requests go to the generic entry, and
// all other requests go to this variant's engine or super-sampling driver.
std::int32_t Sse3Resize_8u_C3R(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                               std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                               double yFactor, std::int32_t interpolation) {
  return sse2core::ResizeEntry<Core>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor,
                                     interpolation);
}

// Engine entry with an explicit region, shifts, sample type and layout; it returns the engine's
// status.
std::int32_t Sse3ResizeEngine(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                              std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                              void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                              double xFactor, double yFactor, double xShift, double yShift, std::int32_t pixelSize,
                              std::int32_t nChannels, std::int32_t dataType, std::int32_t planar,
                              std::int32_t interpolation, std::int32_t mode) {
  return sse2core::ResizeEngine<Core>(pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst,
                                      dstStep, dstWidth, dstHeight, xFactor, yFactor, xShift, yShift, pixelSize,
                                      nChannels, dataType, planar, interpolation, mode);
}

// Super-sampling entry; it takes no shifts and no interpolation kind, and returns the driver's
// status.
std::int32_t Sse3ResizeSuper(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t srcStep,
                             std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth, std::int32_t roiHeight,
                             void* pDst, std::int32_t dstStep, std::int32_t dstWidth, std::int32_t dstHeight,
                             double xFactor, double yFactor, std::int32_t pixelSize, std::int32_t nChannels,
                             std::int32_t dataType, std::int32_t planar, std::int32_t mode) {
  return sse2core::ResizeSuperDriver<Core>(pSrc, srcWidth, srcHeight, srcStep, roiX, roiY, roiWidth, roiHeight, pDst,
                                           dstStep, dstWidth, dstHeight, xFactor, yFactor, pixelSize, nChannels,
                                           dataType, planar, mode);
}

}  // namespace tavix::resize::sse3
