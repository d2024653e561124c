#pragma once

#include <cstdint>

// A timer-record start or end time of "DVRREC": hour x 256 + minute.
namespace tavix::sections {

struct TimerTime {
  int hour;
  int minute;
};

constexpr std::int64_t TimerTimeValue(TimerTime t) { return t.hour * 256 + t.minute; }
constexpr TimerTime TimerTimeOf(std::int64_t value) {
  return {static_cast<int>(value >> 8 & 0xFF), static_cast<int>(value & 0xFF)};
}

}  // namespace tavix::sections
