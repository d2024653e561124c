/*
 * Fills a SYSTEMTIME from the system clock in the local time zone, turning tm's years since 1900
 * and zero-based month into a full year and a month from 1 to 12.
 */
#include "platform/local_time.h"

#include <chrono>
#include <ctime>

namespace tavix::platform {

SYSTEMTIME localTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  // The milliseconds come from the same clock reading as the seconds, so both fields describe one
  // instant.
  st.wMilliseconds = static_cast<WORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return st;
}

}  // namespace tavix::platform
