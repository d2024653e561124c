/*
 * Builds the time-zone table at compile time from the offsets list, giving row i the string id
 * kFirstZoneString + i. It writes a chosen zone into an SNTP section through the typed field
 * writers.
 */
#include "sections/zone_table.h"

#include "sections/section_fields.h"

namespace tavix::sections {
namespace {

// Hour and minute offsets in list order, as the zone texts begin ("(GMT-03:30) Newfoundland").
constexpr std::int8_t kOffsets[kZoneCount][2] = {
    {-12, 0}, {-11, 0}, {-10, 0}, {-9, 0}, {-8, 0}, {-7, 0}, {-7, 0}, {-7, 0}, {-6, 0}, {-6, 0}, {-6, 0}, {-6, 0},
    {-5, 0}, {-5, 0}, {-5, 0}, {-4, 0}, {-4, 0}, {-4, 0}, {-3, -30}, {-3, 0}, {-3, 0}, {-3, 0}, {-2, 0}, {-1, 0},
    {-1, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0},
    {2, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 30}, {4, 0}, {4, 0}, {4, 30}, {5, 0}, {5, 0}, {5, 30}, {5, 45},
    {6, 0}, {6, 0}, {6, 0}, {6, 30}, {7, 0}, {7, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 0}, {8, 0}, {9, 0}, {9, 0},
    {9, 0}, {9, 30}, {9, 30}, {10, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 0}, {11, 0}, {12, 0}, {12, 0}, {13, 0}
};

constexpr std::uint32_t kFirstZoneString = 8448;

// Row 0 gets kFirstZoneString and each later row the next id, so list position and string id stay
// in step.
constexpr std::array<ZoneRow, kZoneCount> BuildZones() {
  std::array<ZoneRow, kZoneCount> rows{};
  for (int i = 0; i < kZoneCount; ++i)
    rows[i] = {kFirstZoneString + static_cast<std::uint32_t>(i), kOffsets[i][0], kOffsets[i][1]};
  return rows;
}

}  // namespace

const std::array<ZoneRow, kZoneCount> kZoneTable = BuildZones();

bool WriteZone(std::span<BYTE> sntp, const SectionDevice& device, int position) {
  // Reading the index first confirms that the device's layout holds that field and that the
  // section has its size, before anything is written.
  if (position < 0 || position >= kZoneCount || !ReadNumber(sntp, FieldId::SntpZoneIndex, device)) return false;
  const ZoneRow& zone = kZoneTable[position];
  // Writes hour, then minute, then index, stopping at the first refusal; position 18 stores hour
  // -3 and minute -30, the minute carrying the hour's sign.
  return WriteNumber(sntp, FieldId::SntpZoneHour, device, zone.hour) &&
         WriteNumber(sntp, FieldId::SntpZoneMinute, device, zone.minute) &&
         WriteNumber(sntp, FieldId::SntpZoneIndex, device, position);
}

}  // namespace tavix::sections
