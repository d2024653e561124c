#pragma once

#include <cstdint>

namespace tavix::resize {

// Source positions along one axis: destination index i maps to start + step added i times, counted in
// pixels from the region's first pixel. Whole parts are held inside the region.
struct AxisMap {
  double start;
  double step;
  std::int32_t regionLength;  // clipped region width or height
  std::int32_t regionOrigin;  // roiX or roiY
  std::int32_t imageLength;   // srcWidth or srcHeight
  std::int32_t offsetScale;   // samples per unit of the whole part: srcStep, pixelStride or 1
};

// Offsets of the chosen pixels; no edge rule.
void BuildNearestAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets);

// Linear, integer samples: one weight in 1/16384 per index (rows) or a (left, right) pair (columns).
// At the image's last pixel the offset moves one pixel back and the weight goes to the far pixel.
void BuildLinearAxis(const AxisMap& map, std::int32_t count, bool pairs, std::int32_t* offsets,
                     std::uint16_t* weights);

// Linear, float samples: the share of the far pixel, 1.0 at the image's last pixel.
void BuildLinearAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets, float* weights);

// Cubic: the offset names the second pixel of a four-pixel window inside the image; the fraction is
// the position within it (from -1 to 2).
void BuildCubicAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets, float* fractions);

// Lanczos: no edge rule; the fraction is the position minus its whole part.
void BuildLanczosAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets, float* fractions);

}  // namespace tavix::resize
