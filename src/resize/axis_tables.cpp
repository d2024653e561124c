/*
 * Fills the per-destination offset and weight tables that the resize kernels read, one axis at a
 * time. Every builder walks the same positions through ForEachPosition. The builders differ only
 * in how they move the whole part near the image edge and in what they store beside the offset.
 * Offsets are whole parts times offsetScale, so they index samples directly.
 */
#include "resize/axis_tables.h"

#include "resize/real_convert.h"

namespace tavix::resize {
namespace {

// Calls visit(index, position, whole) with positions accumulated by repeated addition.
template <typename Visit>
void ForEachPosition(const AxisMap& map, std::int32_t count, Visit visit) {
  double position = map.start;
  for (std::int32_t i = 0; i < count; ++i, position += map.step) {
    // Inside the region the nudged position truncates straight to its whole part.
    const double nudged = position + 0.0000001;
    const std::int32_t whole = nudged >= 0.0 && nudged < map.regionLength
                                   ? static_cast<std::int32_t>(nudged)
                                   : ClampInt(NudgedTrunc(position), 0, map.regionLength - 1);
    visit(i, position, whole);
  }
}

}  // namespace

void BuildNearestAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets) {
  ForEachPosition(map, count, [&](std::int32_t i, double, std::int32_t whole) {
    offsets[i] = whole * map.offsetScale;
  });
}

void BuildLinearAxis(const AxisMap& map, std::int32_t count, bool pairs, std::int32_t* offsets,
                     std::uint16_t* weights) {
  ForEachPosition(map, count, [&](std::int32_t i, double position, std::int32_t whole) {
    std::int32_t far = 16384;
    // At the image's last pixel there is no right neighbour. The pair therefore starts one pixel
    // earlier, and the full weight of 16384 goes to the far pixel, which is the last pixel itself.
    if (map.regionOrigin + whole == map.imageLength - 1) {
      --whole;
    } else {
      // The far pixel's share is in 1/16384 units: position 2.25 with whole 2 gives far 4096 and
      // near 12288.
      far = ClampInt(NudgedTrunc((position - whole) * 16384.0), 0, 16384);
    }
    offsets[i] = whole * map.offsetScale;
    if (pairs) {
      weights[2 * i] = static_cast<std::uint16_t>(16384 - far);
      weights[2 * i + 1] = static_cast<std::uint16_t>(far);
    } else {
      weights[i] = static_cast<std::uint16_t>(far);
    }
  });
}

void BuildLinearAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets, float* weights) {
  ForEachPosition(map, count, [&](std::int32_t i, double position, std::int32_t whole) {
    float far = 1.0f;
    if (map.regionOrigin + whole == map.imageLength - 1) {
      --whole;
    } else {
      far = static_cast<float>(position - whole);
    }
    offsets[i] = whole * map.offsetScale;
    weights[i] = far;
  });
}

void BuildCubicAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets, float* fractions) {
  ForEachPosition(map, count, [&](std::int32_t i, double position, std::int32_t whole) {
    const std::int32_t inImage = map.regionOrigin + whole;
    float fraction = 2.0f;
    // Keeps the four-pixel window inside the image. At the last pixel the window moves back two
    // with fraction 2; at the first and next-to-last pixels it shifts by one, so the fraction
    // moves toward -1 or 2.
    if (inImage == map.imageLength - 1) {
      whole -= 2;
    } else {
      if (inImage == 0) ++whole;
      if (inImage == map.imageLength - 2) --whole;
      fraction = static_cast<float>(position - whole);
    }
    offsets[i] = whole * map.offsetScale;
    fractions[i] = fraction;
  });
}

void BuildLanczosAxis(const AxisMap& map, std::int32_t count, std::int32_t* offsets, float* fractions) {
  ForEachPosition(map, count, [&](std::int32_t i, double position, std::int32_t whole) {
    offsets[i] = whole * map.offsetScale;
    fractions[i] = static_cast<float>(position - whole);
  });
}

}  // namespace tavix::resize
