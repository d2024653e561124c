/*
 * Converts drive records between the engine's old and current layouts: a whole old list becomes a
 * current list in engine storage, and a single current entry becomes an old entry on the heap.
 * Text fields are copied up to a cap per field and end in a zero, the numeric fields are copied by
 * name, and speed lists are widened with computed kilobytes per second or narrowed to twenty
 * slots.
 */
#include "burn/drive_entry_convert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "burn/nero_api.h"

namespace tavix::burn {
namespace {

constexpr std::uint32_t kBaseSpeed = 150;
constexpr std::uint32_t kOldSpeeds = 20;
constexpr std::uint32_t kSpeeds = 64;

// Up to `most` characters of a text held in `size` bytes, ending at its zero, then a zero.
template <std::size_t To, std::size_t From>
void CopyText(char (&to)[To], const char (&from)[From], std::size_t most) {
  // A 70-character name with `most` 63 copies 63 characters and then a zero, so the target must
  // hold `most` + 1 bytes.
  const std::size_t length = strnlen(from, std::min(From, most));
  std::memcpy(to, from, length);
  to[length] = '\0';
}

template <typename To, typename From>
void CopyNumbers(To& to, const From& from) {
  to.hostAdapterNumber = from.hostAdapterNumber;
  to.deviceId = from.deviceId;
  to.deviceType = from.deviceType;
  to.driveLetter = from.driveLetter;
  to.capabilities = from.capabilities;
  to.driveBufferKilobytes = from.driveBufferKilobytes;
  to.mediaSupport = from.mediaSupport;
}

void WidenSpeeds(NeroSpeedList& to, const NeroOldSpeedList& from) {
  to.count = std::min(from.count, kOldSpeeds);
  to.baseSpeed = kBaseSpeed;
  for (std::uint32_t k = 0; k < to.count; ++k) {
    to.multiples[k] = from.multiples[k];
    // Each multiple counts 150 kilobytes per second: multiple 8 gives 1200.
    to.kilobytesPerSecond[k] = from.multiples[k] * kBaseSpeed;
  }
}

// The first speeds, with the fastest (the list's last) in the last slot kept.
void NarrowSpeeds(NeroOldSpeedList& to, const NeroSpeedList& from) {
  to.count = std::min(from.count, kOldSpeeds);
  if (to.count == 0) return;
  std::copy_n(from.multiples, to.count, to.multiples);
  // With 30 speeds, slots 0 to 18 get the first 19 and slot 19 gets the 30th.
  to.multiples[to.count - 1] = from.multiples[std::min(from.count, kSpeeds) - 1];
}

}  // namespace

NeroDriveList* ConvertOldDriveList(const NeroOldDriveList* old) {
  if (old == nullptr) return nullptr;
  // The header up to the entries plus one entry per drive; an old list of count 0 gives a list of
  // count 0.
  const std::size_t bytes = offsetof(NeroDriveList, entries) + sizeof(NeroDriveEntry) * std::size_t{old->count};
  auto* list = static_cast<NeroDriveList*>(NeroCreateIsoItemOfSize(bytes));
  if (list == nullptr) return nullptr;
  // Zeroed so that fields with no old counterpart read as 0.
  std::memset(list, 0, bytes);
  list->count = old->count;
  for (std::uint32_t i = 0; i < old->count; ++i) {
    const NeroOldDriveEntry& from = old->entries[i];
    NeroDriveEntry& to = list->entries[i];
    CopyText(to.deviceName, from.deviceName, 63);
    CopyText(to.hostAdapterName, from.hostAdapterName, 3);
    CopyNumbers(to, from);
    WidenSpeeds(to.readSpeeds, from.readSpeeds);
    WidenSpeeds(to.writeSpeeds, from.writeSpeeds);
    CopyText(to.firmwareText, from.firmwareText, 63);
  }
  return list;
}

NeroOldDriveEntry* MakeOldDriveInfo(const NeroDriveEntry* entry) {
  if (entry == nullptr) return nullptr;
  auto* old = static_cast<NeroOldDriveEntry*>(std::calloc(1, sizeof(NeroOldDriveEntry)));
  if (old == nullptr) return nullptr;
  CopyText(old->deviceName, entry->deviceName, 31);
  CopyText(old->hostAdapterName, entry->hostAdapterName, 7);
  CopyText(old->firmwareText, entry->firmwareText, 31);
  CopyNumbers(*old, *entry);
  NarrowSpeeds(old->readSpeeds, entry->readSpeeds);
  NarrowSpeeds(old->writeSpeeds, entry->writeSpeeds);
  return old;
}

}  // namespace tavix::burn
