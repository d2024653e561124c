/*
 * Table-driven checks of the byte helpers that format two-digit numbers and turn MAC, dotted and
 * hex text into bytes, with each case naming its input in the failure message. Output buffers are
 * prefilled with a marker value, so a case can show which bytes a call wrote and which it left
 * alone.
 */
#include "net/byte_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(FormatTwoDigits, KeepsTheLastTwoDigits) {
  struct Case {
    int value;
    const char* want;
  };
  // Only the value modulo 100 is kept, padded to two digits: 2007 gives "07" and 100 gives "00".
  constexpr Case cases[] = {{2007, "07"}, {5, "05"}, {12, "12"}, {0, "00"}, {99, "99"}, {100, "00"}, {1999, "99"}};
  for (const auto& c : cases) EXPECT_EQ(FormatTwoDigits(c.value), c.want) << c.value;
}

TEST(ParseMacAddress, TakesTwelveHexDigitsOfEitherCase) {
  struct Case {
    const char* text;
    int want;
    std::array<BYTE, 6> bytes;
  };
  const Case cases[] = {
      {"00e0a1b2c3d4", 1, {0x00, 0xE0, 0xA1, 0xB2, 0xC3, 0xD4}},
      {"FFFFFFFFFFFF", 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"00e0a1b2c3", 0, {}},
      {"00e0a1b2c3d4e5", 0, {}},
      {"00e0a1b2c3G4", 0, {}},
      {"00:e0:a1:b2:", 0, {}},
  };
  for (const auto& c : cases) {
    // A failed parse returns 0 and its output is not compared; only accepted texts have all six
    // bytes checked.
    std::array<BYTE, 6> out{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ParseMacAddress(c.text, out.data()), c.want) << c.text;
    if (c.want) {
      EXPECT_EQ(out, c.bytes) << c.text;
    }
  }
  // A null output buffer is refused with 0 even when the text is valid.
  EXPECT_EQ(ParseMacAddress("00e0a1b2c3d4", nullptr), 0);
}

TEST(SplitStringToBytes, StoresEachTokenAsAByte) {
  struct Case {
    const char* text;
    const char* delimiters;
    int want;
    std::array<BYTE, 4> bytes;
  };
  // Tokens are split on any delimiter character and empty tokens are skipped, and at most four are
  // stored, each cast to a byte: 256 gives 0, -1 gives 0xFF and "x" gives 0. The result is 0 only
  // when no token is found, and slots not written end as 0 rather than the 9 prefill.
  const Case cases[] = {
      {"192.168.1.10", ".", 1, {0xC0, 0xA8, 0x01, 0x0A}},
      {"", ".", 0, {0, 0, 0, 0}},
      {"...", ".", 0, {0, 0, 0, 0}},
      {"10..20", ".", 1, {10, 20, 0, 0}},
      {"1.2.3.4.5.6", ".", 1, {1, 2, 3, 4}},
      {"256.257.-1.x", ".", 1, {0, 1, 0xFF, 0}},
      {"7-8 9", "- ", 1, {7, 8, 9, 0}},
  };
  for (const auto& c : cases) {
    std::array<BYTE, 4> out{9, 9, 9, 9};
    EXPECT_EQ(SplitStringToBytes(c.text, out, c.delimiters), c.want) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

TEST(HexStringToBytes, DropsSeparatorsAndPairsDigits) {
  struct Case {
    const char* text;
    char separator;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {"00-e0-A1", '-', {0x00, 0xE0, 0xA1}},
      {"0102030", ':', {0x01, 0x02, 0x03}},  // a trailing odd digit is ignored
      {"ff:ff", ':', {0xFF, 0xFF}},
      {"", '-', {}},
  };
  for (const auto& c : cases) {
    // Two extra 0x77 bytes catch a write past the expected bytes; for example, "0102030" writes
    // three bytes and leaves out[3] at 0x77.
    std::vector<BYTE> out(c.bytes.size() + 2, 0x77);
    EXPECT_EQ(HexStringToBytes(c.text, out, c.separator), 1);
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin())) << c.text;
    EXPECT_EQ(out[c.bytes.size()], 0x77) << c.text;
  }
  // The output size bounds how many digit pairs are read: ten digits into two bytes give 01 02 and
  // still return 1.
  std::array<BYTE, 2> small{};
  EXPECT_EQ(HexStringToBytes("0102030405", small, '-'), 1);  // bounded by the output
  EXPECT_EQ(small, (std::array<BYTE, 2>{1, 2}));
}

}  // namespace
