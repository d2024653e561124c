/*
 * Checks TypedClockValue: it keeps only the digits, so "-5" gives 5, clamps to the maximum without
 * overflowing on long input, and gives no value when there are no digits.
 */
#include "sysdlg/pages/unopened/retr_rules.h"

#include <gtest/gtest.h>

using namespace tavix::sysdlg;

namespace {

struct RulesTypedCase {
  const char* text;
  int maximum;
  std::optional<int> value;
};

TEST(RetrRules, TypedHoursAndMinutesKeepTheirDigitsAndClamp) {
  const RulesTypedCase cases[] = {
      {"25", 23, 23}, {"75", 59, 59},  {"3a5", 23, 23}, {"7", 23, 7},           {"07", 59, 7},
      {"-5", 23, 5},  {"", 23, {}},    {"ab", 59, {}},  {"99999999999999", 59, 59}, {"0", 23, 0},
  };
  for (const RulesTypedCase& c : cases) EXPECT_EQ(TypedClockValue(c.text, c.maximum), c.value) << c.text;
}

}  // namespace
