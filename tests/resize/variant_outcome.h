/*
 * Runs one resize variant on one Case and keeps what it produced, so variants can be compared call
 * by call. RunVariant sizes the source and destination buffers from the case's sample type and
 * layout. It fills the source from a generator seeded by the case, prefills the destination, and
 * dispatches to the entry, super or engine call. SeparateRows widens a case's destination step
 * before such runs.
 */
#pragma once

#include <random>
#include <vector>

#include "guard_page_fixture.h"

namespace tavix::resize::test {

// The pictures one call of a variant leaves, for comparing variants call by call.
struct Outcome {
  std::int32_t status;
  std::vector<std::vector<unsigned char>> planes;
};

inline Outcome RunVariant(const VariantCalls& calls, const Case& c) {
  // Bytes per sample: type 0 is 1 byte, type 1 is 2 bytes, and any other type is 4 bytes.
  const std::int32_t bytes = c.sampleType == 0 ? 1 : c.sampleType == 1 ? 2 : 4;
  // A planar plane holds one sample per pixel, while an interleaved row holds pixelStride samples
  // per pixel; for example, pixelStride 3 with 2-byte samples gives 6 bytes.
  const std::int32_t pixelBytes = (c.layout.planar != 0 ? 1 : c.layout.pixelStride) * bytes;
  // Planar cases get three planes for three channels and four planes otherwise; interleaved cases
  // use one buffer.
  const int planes = c.layout.planar != 0 ? (c.layout.channels == 3 ? 3 : 4) : 1;
  const std::size_t srcExtent = Extent(c.srcHeight, c.srcStep, c.srcWidth * pixelBytes);
  const std::size_t dstExtent = Extent(c.dstHeight, c.dstStep, c.dstWidth * pixelBytes);
  std::vector<std::vector<unsigned char>> src(planes, std::vector<unsigned char>(srcExtent));
  // Destination bytes start as 0xCD, so bytes a variant leaves unwritten still take part in the
  // comparison.
  Outcome out{0, std::vector<std::vector<unsigned char>>(planes, std::vector<unsigned char>(dstExtent, 0xCD))};
  // The seed depends only on the case, so every variant of the same case reads identical source
  // bytes.
  std::mt19937 fill(static_cast<unsigned>(srcExtent * 7 + c.dstWidth));
  const void* srcPlanes[4] = {};
  void* dstPlanes[4] = {};
  for (int p = 0; p < planes; ++p) {
    for (auto& b : src[p]) b = static_cast<unsigned char>(fill());
    // For 4-byte samples, byte 3 of every four is overwritten with 0x3F instead of keeping its
    // random value.
    if (c.sampleType == 2)
      for (std::size_t i = 3; i < srcExtent; i += 4) src[p][i] = 0x3F;
    srcPlanes[p] = src[p].data();
    dstPlanes[p] = out.planes[p].data();
  }
  // Planar calls receive the array of plane pointers; interleaved calls receive the first buffer
  // itself.
  const void* s = c.layout.planar != 0 ? static_cast<const void*>(srcPlanes) : srcPlanes[0];
  void* d = c.layout.planar != 0 ? static_cast<void*>(dstPlanes) : dstPlanes[0];
  // throughEntry takes precedence over kind; otherwise kInterSuper goes to the super call and
  // every other kind goes to the engine.
  if (c.throughEntry) {
    out.status = calls.entry(static_cast<const std::uint8_t*>(s), {c.srcWidth, c.srcHeight}, c.srcStep, c.roi,
                             static_cast<std::uint8_t*>(d), c.dstStep, {c.dstWidth, c.dstHeight}, c.xFactor,
                             c.yFactor, c.kind);
  } else if (c.kind == kInterSuper) {
    out.status = calls.super(s, c.srcWidth, c.srcHeight, c.srcStep, c.roi.x, c.roi.y, c.roi.width, c.roi.height, d,
                             c.dstStep, c.dstWidth, c.dstHeight, c.xFactor, c.yFactor, c.layout.pixelStride,
                             c.layout.channels, c.sampleType, c.layout.planar, c.mapMode);
  } else {
    // The engine takes two further arguments, which are passed as 0.0 here.
    out.status = calls.engine(s, c.srcWidth, c.srcHeight, c.srcStep, c.roi.x, c.roi.y, c.roi.width, c.roi.height, d,
                              c.dstStep, c.dstWidth, c.dstHeight, c.xFactor, c.yFactor, 0.0, 0.0,
                              c.layout.pixelStride, c.layout.channels, c.sampleType, c.layout.planar, c.kind,
                              c.mapMode);
  }
  return out;
}

// Rows that overlap would let a comparison depend on write order; keeps them apart.
inline void SeparateRows(Case& c) {
  // Raises dstStep to at least one row's bytes, and keeps any larger step. For example, dstWidth
  // 10 with interleaved pixelStride 3 and 2-byte samples needs 60.
  const std::int32_t bytes = c.sampleType == 0 ? 1 : c.sampleType == 1 ? 2 : 4;
  c.dstStep = std::max(c.dstStep, c.dstWidth * (c.layout.planar != 0 ? 1 : c.layout.pixelStride) * bytes);
}

}  // namespace tavix::resize::test
