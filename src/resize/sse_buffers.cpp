/*
 * Turns each fraction f into six weights for the taps at x = -2 - f .. 3 - f, interpolating
 * linearly between neighbouring LanczosTable entries; taps at |x| of 3 or more get 0.
 */
#include "resize/sse_buffers.h"

#include <cmath>

#include "resize/lanczos_table.h"

namespace tavix::resize::sse {

void BuildLanczosWeights(const float* fractions, std::int32_t count, float* weights) {
  for (std::int32_t i = 0; i < count; ++i) {
    const float x0 = -2.0f - fractions[i];
    for (int j = 0; j < 6; ++j) {
      const float x = j == 0 ? x0 : x0 + static_cast<float>(j);
      float weight = 0.0f;
      // NaN fails both comparisons and keeps the weight 0.
      if (x > -3.0f && x < 3.0f) {
        // Entries are read at |x| x 100: x = -1.234 gives k = 123 and f near 0.4.
        const float u = static_cast<float>(static_cast<double>(std::fabs(x)) * 100.0);
        const auto k = static_cast<std::int32_t>(u);
        const float f = u - static_cast<float>(k);
        const float base = LanczosTable[k];
        const float rise = LanczosTable[k + 1] - base;
        const float slope = rise * f;
        weight = base + slope;
      }
      weights[6 * i + j] = weight;
    }
  }
}

}  // namespace tavix::resize::sse
