/*
 * Checks that localTime fills each SYSTEMTIME field with the same calendar date and clock time
 * that the C library's localtime_r gives for the current moment.
 */
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

using tavix::platform::localTime;

TEST(LocalTime, MatchesTheCalendarOfTheTimeZone) {
  // Taken on both sides of the C library's reading, so a second boundary cannot split them.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const SYSTEMTIME before = localTime();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const SYSTEMTIME after = localTime();
    if (before.wSecond != after.wSecond) continue;
    std::tm tm{};
    localtime_r(&now, &tm);
    // The C library counts years from 1900 and months from 0, while SYSTEMTIME counts months from
    // 1; for example, tm_mon 0 matches wMonth 1.
    EXPECT_EQ(after.wYear, tm.tm_year + 1900);
    EXPECT_EQ(after.wMonth, tm.tm_mon + 1);
    EXPECT_EQ(after.wDay, tm.tm_mday);
    EXPECT_EQ(after.wDayOfWeek, tm.tm_wday);
    EXPECT_EQ(after.wHour, tm.tm_hour);
    EXPECT_EQ(after.wMinute, tm.tm_min);
    EXPECT_EQ(after.wSecond, tm.tm_sec);
    EXPECT_LT(after.wMilliseconds, 1000);
    return;
  }
  FAIL() << "the second changed on every attempt";
}
