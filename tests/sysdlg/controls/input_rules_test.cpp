/*
 * Checks the input rules the system dialogs apply to typed values: text limits by product and
 * firmware, digit reading and clamping, level and life-time lists mapped to positions and texts,
 * blank removal, alarm-source buttons and alarm address forms. Each table row streams its input
 * into the failure message, so a failing row names itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "sections/alarm_address.h"
#include "sysdlg/controls/input_rules.h"

namespace tavix::sysdlg {
namespace {

using tavix::sections::SectionDevice;

// The same product can fall on either side of the limit depending on firmware, as K41R 1051 and
// 1052 show.
TEST(InputRules, PppoeTextsFitTheLayoutTheFirmwareUses) {
  struct Case {
    const char* product;
    const char* firmware;
    std::size_t limit;
  };
  constexpr Case kCases[] = {{"K41R", "1051", 15}, {"K41R", "1052", 31}, {"K43R", "1100", 31},
                             {"K47R", "1006", 15}, {"K47R", "1007", 31}, {"P20T", "103", 31},
                             {"H61N", "1000", 15}};
  for (const Case& c : kCases)
    EXPECT_EQ(PppoeTextLimit(SectionDevice::For(c.product, c.firmware)), c.limit) << c.product << " " << c.firmware;
}

// Non-digits are dropped, not refused: "8a0" reads as 80. Empty or letter-only text gives no
// number, while "0" gives 0. A digit run far too long for any field is held at 99999.
TEST(InputRules, TypedNumbersKeepTheirDigitsAndStayBounded) {
  struct Case {
    const char* typed;
    std::optional<std::uint32_t> number;
  };
  const Case kCases[] = {{"8a0", 80u},      {"70000", 70000u}, {"abc", std::nullopt},
                         {"0", 0u},         {"", std::nullopt},
                         {"99999999999999999999999999999999", 99999u}};
  for (const Case& c : kCases) EXPECT_EQ(TypedNumber(c.typed), c.number) << c.typed;
}

// The web port clamps silently to 1..9999. The user count clamps to 3..5 and flags when it had to:
// 0 becomes 3 and 9 becomes 5, both flagged, while 3 and 5 pass unflagged.
TEST(InputRules, WebPortAndMaxUsersClampAsTyped) {
  EXPECT_EQ(ClampTypedWebPort(70000), 9999u);
  EXPECT_EQ(ClampTypedWebPort(0), 1u);
  EXPECT_EQ(ClampTypedWebPort(8080), 8080u);
  struct Case {
    std::uint32_t typed, value;
    bool message;
  };
  constexpr Case kCases[] = {{0, 3, true}, {9, 5, true}, {3, 3, false}, {5, 5, false}};
  for (const Case& c : kCases) {
    const MaxUsersTyped got = ClampTypedMaxUsers(c.typed);
    EXPECT_EQ(got.value, c.value) << c.typed;
    EXPECT_EQ(got.outOfRange, c.message) << c.typed;
  }
}

// Code 7 is in no list, and its row pins what such a code gives: position 3 with the text
// SUPERVISOR. LevelCode(9) asks for a position past the list and gets 0.
TEST(InputRules, LevelsAndLifeTimesMapBothWays) {
  struct Level {
    WORD code;
    int position;
    const char* text;
  };
  constexpr Level kLevels[] = {{30, 0, "SUPERVISOR"}, {20, 1, "HIGH USER"}, {10, 2, "NORMAL USER"},
                               {0, 3, "GUEST"},       {7, 3, "SUPERVISOR"}};
  for (const Level& l : kLevels) {
    EXPECT_EQ(LevelPosition(l.code), l.position) << l.code;
    EXPECT_EQ(LevelText(l.code), l.text) << l.code;
  }
  EXPECT_EQ(LevelCode(1), 20);
  EXPECT_EQ(LevelCode(9), 0);

  struct LifeTime {
    DWORD minutes;
    int position;
    const char* text;
  };
  // An unlisted 30 minutes lands at position 5 yet keeps its own text, so the text follows the
  // minutes. Positions outside 0..5, such as -1 and 6, map back to 1 minute.
  constexpr LifeTime kLifeTimes[] = {{1, 0, "1 MIN"},       {10, 2, "10 MIN"},    {60, 3, "1 HOUR"},
                                     {1440, 4, "1 DAY"},    {0xFFFFFFFF, 5, "INFINITY"},
                                     {30, 5, "30 MIN"}};
  for (const LifeTime& l : kLifeTimes) {
    EXPECT_EQ(LifeTimePosition(l.minutes), l.position) << l.minutes;
    EXPECT_EQ(LifeTimeText(l.minutes), l.text) << l.minutes;
  }
  EXPECT_EQ(LifeTimeCode(4), 1440u);
  EXPECT_EQ(LifeTimeCode(-1), 1u);
  EXPECT_EQ(LifeTimeCode(6), 1u);
}

// Only spaces go; a tab stays.
TEST(InputRules, BlanksLeaveAccountTexts) {
  EXPECT_EQ(RemoveBlanks("two words"), "twowords");
  EXPECT_EQ(RemoveBlanks("  "), "");
  EXPECT_EQ(RemoveBlanks("tab\tkept"), "tab\tkept");
}

TEST(InputRules, EachAlarmSourceSitsOnExactlyOneRow) {
  // CH2 "3" sets value 4 and clears CH1 "3"; every other button shows its bit unchanged.
  const AlarmSources after = ClickAlarmSource(0x31, 1483);
  EXPECT_EQ(after.bits, 0x35);
  const std::array<bool, 8> want = {false, true, true, false, false, true, true, false};
  EXPECT_EQ(after.checked, want);
  // On the result, id 1482 gives back 0x31. Id 1478 clears the lowest bit of 0x0F, and id 1500
  // leaves the bits as they were.
  EXPECT_EQ(ClickAlarmSource(0x35, 1482).bits, 0x31);
  EXPECT_EQ(ClickAlarmSource(0x0F, 1478).bits, 0x0E);
  EXPECT_EQ(ClickAlarmSource(0x0F, 1500).bits, 0x0F);
}

TEST(AlarmAddressForms, StoredAndBareAddressesConvert) {
  struct Case {
    const char* bare;
    const char* stored;
  };
  // A local part before "@" becomes a display name ahead of the bracketed address. With no "@", or
  // nothing before it, only brackets are added.
  constexpr Case kCases[] = {{"a@b.c", "a <a@b.c>"}, {"@x", "<@x>"}, {"abc", "<abc>"}, {"", ""}};
  for (const Case& c : kCases) {
    EXPECT_EQ(tavix::sections::StoredAlarmAddress(c.bare), c.stored) << c.bare;
    // The empty row is checked only from bare to stored.
    if (*c.bare) {
      EXPECT_EQ(tavix::sections::BareAlarmAddress(c.stored), c.bare) << c.stored;
    }
  }
}

}  // namespace
}  // namespace tavix::sysdlg
