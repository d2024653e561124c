/*
 * Feeds each table case to ClampPortText with the number held before and checks both the text it
 * returns (none for empty text) and the number left afterwards.
 */
#include "login/port_clamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

using tavix::login::ClampPortText;

namespace {

struct ClampCase {
  std::string_view text;
  int before;
  std::optional<std::string> want;
  int after;
};

// Only digits are kept, so "-5" gives 5 and "8a0" gives 80; any value past 9999, however long,
// stands at 9999.
const ClampCase kClampCases[] = {
    {"12345", 80, "9999", 9999},
    {"9999", 80, "9999", 9999},
    {"80", 0, "80", 80},
    {"0", 80, "0", 0},
    {"-5", 80, "5", 5},
    {"8a0", 1, "80", 80},
    {"", 80, std::nullopt, 80},
    // No digit at all: the last number read stands.
    {"abc", 81, "81", 81},
    {"000443", 0, "443", 443},
    {"99999999999999999999999", 0, "9999", 9999},
};

TEST(PortClamp, KeepsDigitsAndHoldsTheRange) {
  for (const auto& c : kClampCases) {
    int value = c.before;
    EXPECT_EQ(ClampPortText(c.text, value), c.want) << '"' << c.text << '"';
    EXPECT_EQ(value, c.after) << '"' << c.text << '"';
  }
}

}  // namespace
