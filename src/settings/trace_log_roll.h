#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace tavix::settings {

// The longest chunk the line count reads at a time.
inline constexpr std::size_t kTraceLogChunkChars = 99;

// trace.log once `entries` (each with its own CR LF) are added to `image` one after another. Lines
// are counted in chunks of at most 99 characters (a long line counts as several, a last chunk without
// a line feed not at all); before an entry goes in, the oldest chunks go until fewer than `limit`
// are left, so a log that is at or past its limit is back at it once a one-chunk entry is in.
struct RolledTraceLog {
  std::string image;
  bool rolled = false;  // some of `image`'s old bytes went: the file is written anew, not appended to
};
RolledTraceLog addTraceEntries(std::string_view image, std::span<const std::string> entries, DWORD limit);

}  // namespace tavix::settings
