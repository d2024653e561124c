/*
 * Tests the recorder page helpers DigitsValue, CheckBackupStart, TimerWordTime,
 * TimerRowFromControls and ChangeRecordMode. Each helper takes plain values and returns a result,
 * so every test is a table of inputs checked field by field.
 */
#include "net/recorder_page_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>


using namespace tavix::net;

namespace {

TEST(DigitsValue, KeepsDigitsAndHoldsTheMaximum) {
  struct Case {
    const char* text;
    unsigned max;
    std::optional<unsigned> want;
  };
  // Only digit characters are read and the result is capped at max, so "3a5" gives 35, "-7" gives
  // 7 and twenty nines give the cap. Text with no digit gives nullopt, while "0" gives 0.
  const Case cases[] = {
      {"3a5", 2048, 35u},  {"5000", 2048, 2048u}, {"600", 500, 500u}, {"", 500, std::nullopt},
      {"abc", 500, std::nullopt}, {"0", 500, 0u}, {"99999999999999999999", 2048, 2048u}, {"-7", 500, 7u},
  };
  for (const auto& c : cases) EXPECT_EQ(DigitsValue(c.text, c.max), c.want) << c.text;
}

TEST(BackupStart, RefusesWithThePartsMessageAndKeepsEntries) {
  struct Case {
    const char* what;
    int size;
    bool folder;
    int hdd;
    std::size_t disks;
    int channel;
    unsigned want;
  };
  // The expected result is message 4104 for a zero size, 4105 with no folder, and 4107 for channel
  // 0 or 17, no disk, or index 2 in a list of 2 disks. A result of 0 means the start is accepted.
  const Case cases[] = {
      {"size 0", 0, true, 0, 1, 1, 4104},          {"no folder", 5, false, 0, 1, 1, 4105},
      {"channel 0", 5, true, 0, 1, 0, 4107},        {"channel 17", 5, true, 0, 1, 17, 4107},
      {"no disk", 5, true, -1, 0, 1, 4107},         {"index past the disk list", 5, true, 2, 2, 1, 4107},
      {"all good", 5, true, 1, 2, 16, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckBackupStart(c.size, c.folder, c.hdd, c.disks, c.channel), c.want) << c.what;
  }
}

TEST(TimerRows, WordsShowAsHourAndMinuteOrNotAtAll) {
  // Hour x 256 + minute in binary, as 18:05 is stored 0x1205: 09:30 is 0x091E.
  EXPECT_EQ(TimerWordTime(0x091E), (std::array<int, 2>{9, 30}));
  // 0x30 is read as the binary number 48, not as the digits "30".
  EXPECT_EQ(TimerWordTime(0x0930), (std::array<int, 2>{9, 48}));
  EXPECT_EQ(TimerWordTime(0x1700 + 59), (std::array<int, 2>{23, 59}));
  // A time with hour 25 or minute 60 gives no value.
  EXPECT_FALSE(TimerWordTime(0x1900));  // hour 25
  EXPECT_FALSE(TimerWordTime(0x003C));  // minute 60
}

TEST(TimerRows, UntouchedRowsKeepTheirBytes) {
  // Day 11 and a start hour of 25 cannot be shown by the controls, so only a control the user
  // changed may overwrite them.
  const TimerRow loaded{11, 0x1900, 0x091E};  // day 11 and hour 25: nothing the controls can show
  struct Case {
    const char* what;
    TimerRowControls controls;
    TimerRow want;
  };
  // A day of -1 and a start of nullopt mean untouched. The end control shows 09:30, which is the
  // loaded 0x091E, so the end word stays; setting 18:05 writes 0x1205.
  const Case cases[] = {
      {"untouched", {-1, std::nullopt, std::array<int, 2>{9, 30}}, loaded},
      {"day chosen", {10, std::nullopt, std::array<int, 2>{9, 30}}, {10, 0x1900, 0x091E}},
      {"start set to 18:05", {-1, std::array<int, 2>{18, 5}, std::array<int, 2>{9, 30}}, {11, 0x1205, 0x091E}},
  };
  for (const auto& c : cases) {
    auto row = TimerRowFromControls(loaded, c.controls);
    EXPECT_EQ(row.day, c.want.day) << c.what;
    EXPECT_EQ(row.start, c.want.start) << c.what;
    EXPECT_EQ(row.end, c.want.end) << c.what;
  }
}

TEST(RecordMode, ShareFollowsThePictureSize) {
  struct Case {
    int from, to, support;
    bool reset;
    std::optional<bool> enabled;
    std::optional<int> fix;
  };
  // With support 1 a switch back to FRAME leaves sharing closed rather than opening it. The last
  // row, FRAME to FIELD, resets rates but leaves sharing and recordFix unset.
  const Case cases[] = {
      {0, 2, 3, true, false, 1},             // CIF forces FIX and closes the choice
      {2, 0, 3, true, true, std::nullopt},   // back to FRAME opens it again
      {2, 0, 1, true, false, std::nullopt},  // unless the recorder does not offer it
      {1, 1, 3, false, std::nullopt, std::nullopt},  // FIELD again keeps the choices
      {0, 1, 3, true, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto change = ChangeRecordMode(c.from, c.to, c.support);
    EXPECT_EQ(change.resetRates, c.reset) << c.from << "->" << c.to;
    EXPECT_EQ(change.shareEnabled, c.enabled) << c.from << "->" << c.to;
    EXPECT_EQ(change.recordFix, c.fix) << c.from << "->" << c.to;
  }
}

}  // namespace
