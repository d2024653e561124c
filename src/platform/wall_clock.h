#pragma once

#include <ctime>
#include <functional>

namespace tavix::platform {

// The PC's wall-clock time in seconds since 1970 (64-bit). Windows that show "now" or
// "today" read it here, so tests can fix the date they see.
std::time_t wallNow();

// Replaces the source of wallNow(); an empty function restores the real clock.
void setWallNow(std::function<std::time_t()> source);

}  // namespace tavix::platform
