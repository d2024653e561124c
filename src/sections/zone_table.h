#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/types.h"
#include "sections/section_device.h"

namespace tavix::sections {

// One time zone of the "GMT:" list: the string id of its text and its offset from GMT.
struct ZoneRow {
  std::uint32_t stringId;
  std::int8_t hour;
  std::int8_t minute;
};

inline constexpr int kZoneCount = 75;
extern const std::array<ZoneRow, kZoneCount> kZoneTable;

// Writes the zone at the list position into "SNTP": its hour and minute offsets and the position.
// False, changing nothing, for a position outside the list.
bool WriteZone(std::span<BYTE> sntp, const SectionDevice& device, int position);

}  // namespace tavix::sections
