#pragma once

#include <string>
#include <vector>

#include "burn/nero_records.h"

namespace tavix::burn_engine {

// A file or folder to add to the disc, copied from the caller's items.
struct TrackEntry {
  std::string name;
  std::string sourcePath;
  bool isDirectory = false;
  bool isReference = false;  // already on the disc
  std::vector<TrackEntry> children;
};

// Our ISO track: the current 30-operation interface, then the volume id and the items.
struct IsoTrack {
  burn::NeroIsoTrack base;
  std::string volumeId;
  std::vector<TrackEntry> entries;
};

// A track for the items from `root` on, or none without memory.
burn::NeroIsoTrack* CreateIsoTrack(const burn::NeroIsoItem* root, const char* volumeId);

// The track behind a track object of ours, or none.
const IsoTrack* AsIsoTrack(const burn::NeroIsoTrack* track);

}  // namespace tavix::burn_engine
