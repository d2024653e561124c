/*
 * Builds the engine's ISO track objects. CreateIsoTrack copies the caller's linked item tree into
 * TrackEntry vectors, so the caller's items are not needed afterwards. It puts a NeroIsoTrack
 * header first, whose operations pointer is the shared table kOperations. AsIsoTrack recognises a
 * track of ours by that pointer alone. Operation 0 deletes a track when bit 0 of its first
 * argument is set; every other operation answers 0.
 */
#include "burn_engine/iso_track.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace tavix::burn_engine {
namespace {

std::intptr_t Destroy(burn::NeroIsoTrack* self, const std::intptr_t* args) {
  // self is the address of the base member handed out by CreateIsoTrack, which is the first member
  // of IsoTrack. With bit 0 clear nothing is freed.
  if ((args[0] & 1) != 0) delete reinterpret_cast<IsoTrack*>(self);
  return 0;
}

// The other operations are not used by the system and answer 0.
std::intptr_t Unused(burn::NeroIsoTrack*, const std::intptr_t*) { return 0; }

// The table is built once, so every track shares kOperations.data(), the mark AsIsoTrack looks
// for.
constexpr auto MakeOperations() {
  std::array<burn::NeroTrackOperation, burn::kTrackOperationCount> operations{};
  operations.fill(Unused);
  operations[0] = Destroy;
  return operations;
}
constexpr auto kOperations = MakeOperations();

std::string ItemName(const burn::NeroIsoItem& item) {
  // The long name wins. Otherwise the short name ends at its first null or at the array's end, so
  // a full, unterminated array still gives a bounded name.
  return item.longFileName != nullptr ? item.longFileName : std::string(item.fileName, strnlen(item.fileName, sizeof item.fileName));
}

std::vector<TrackEntry> CopyItems(const burn::NeroIsoItem* item) {
  std::vector<TrackEntry> entries;
  // Walks the nextItem siblings and recurses into subDirFirstItem only for folders. A null source
  // path becomes "".
  for (; item != nullptr; item = item->nextItem) {
    TrackEntry entry{ItemName(*item), item->sourceFilePath != nullptr ? item->sourceFilePath : "",
                     item->isDirectory != 0, item->isReference != 0, {}};
    if (entry.isDirectory) entry.children = CopyItems(item->subDirFirstItem);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

burn::NeroIsoTrack* CreateIsoTrack(const burn::NeroIsoItem* root, const char* volumeId) {
  // A null volume id gives an empty one; failed allocation of the track gives null instead of an
  // exception.
  auto* track = new (std::nothrow) IsoTrack{{kOperations.data()}, volumeId != nullptr ? volumeId : "", CopyItems(root)};
  return track != nullptr ? &track->base : nullptr;
}

const IsoTrack* AsIsoTrack(const burn::NeroIsoTrack* track) {
  if (track == nullptr || track->operations != kOperations.data()) return nullptr;
  return reinterpret_cast<const IsoTrack*>(track);
}

}  // namespace tavix::burn_engine
