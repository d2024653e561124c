#pragma once

#include <xmmintrin.h>

#include <cstdint>

namespace tavix::resize {

// Runs its scope with the SSE unit rounding to nearest, as every variant's float arithmetic and the
// SSE-class variants' conversions assume, and gives the caller's rounding mode back afterwards;
// exception flags raised meanwhile stay raised.
class NearestRoundingScope {
 public:
  NearestRoundingScope() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ & ~kRoundingBits); }
  ~NearestRoundingScope() { _mm_setcsr(saved_ | (_mm_getcsr() & kFlagBits)); }
  NearestRoundingScope(const NearestRoundingScope&) = delete;
  NearestRoundingScope& operator=(const NearestRoundingScope&) = delete;

 private:
  static constexpr std::uint32_t kRoundingBits = 0x6000;
  static constexpr std::uint32_t kFlagBits = 0x3F;
  std::uint32_t saved_;
};

}  // namespace tavix::resize
