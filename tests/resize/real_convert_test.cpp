/*
 * Checks the saturating double-to-int32 conversion on NaN, both infinities, values just inside and
 * just outside both 32-bit limits, signed zero and fractions on each side of zero. It then checks
 * the nudged truncation on each side of one.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "resize/real_convert.h"

namespace tavix::resize::test {
namespace {

// Truncation toward zero, saturating at the 32-bit range, NaN giving 0, around every bound.
TEST(RealConvert, TruncSaturatedAtTheBounds) {
  struct Case {
    double value;
    std::int32_t want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {std::nan(""), 0},           {inf, INT32_MAX},         {-inf, INT32_MIN},
      {1e300, INT32_MAX},          {-1e300, INT32_MIN},      {2147483648.0, INT32_MAX},
      {2147483647.75, INT32_MAX},  {2147483647.0, INT32_MAX}, {2147483646.5, 2147483646},
      {-2147483647.5, -2147483647}, {-2147483648.0, INT32_MIN}, {-2147483648.75, INT32_MIN},
      {-2147483649.0, INT32_MIN},  {-0.0, 0},                {-0.999, 0},
      {0.999, 0},                  {1.0, 1},                 {-1.5, -1},
  };
  // Each case streams its input, so a failure names the value that broke.
  for (const auto& c : cases) EXPECT_EQ(TruncSaturated(c.value), c.want) << c.value;
  // The nudge lifts 0.99999995 to 1, while 0.9999998 is too far below one and still truncates to
  // 0.
  EXPECT_EQ(NudgedTrunc(0.99999995), 1);
  EXPECT_EQ(NudgedTrunc(0.9999998), 0);
}

}  // namespace
}  // namespace tavix::resize::test
