#pragma once

#include <cstdint>

namespace tavix::resize {

// Converts toward zero, saturating at the 32-bit range (NaN gives 0). C++ conversion
// truncates whatever rounding mode the caller has set, so no control word is touched.
inline std::int32_t TruncSaturated(double value) {
  // One range test on the common path: every value strictly between these bounds truncates into range.
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<std::int32_t>(value);
  if (value > 0.0) return INT32_MAX;
  if (value < 0.0) return INT32_MIN;
  return 0;
}

// The conversion every real position, weight or sample goes through: nudged up by 1e-7, then truncated.
inline std::int32_t NudgedTrunc(double value) { return TruncSaturated(value + 0.0000001); }

inline std::int32_t ClampInt(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

}  // namespace tavix::resize
