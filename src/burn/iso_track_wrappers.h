#pragma once

// Adapters between the two ISO-track interfaces: CIsoTrackWrapperNew presents an old track (20
// operations) as a current one (30); CIsoTrackWrapperOld presents a current track as an old one.

#include <cstdint>
#include <initializer_list>

#include "burn/nero_records.h"

namespace tavix::burn {

struct IsoTrackAdapter {
  NeroIsoTrack base;  // first, so the adapter is a track
  NeroIsoTrack* m_pTrack;
  std::int32_t m_bOwnsTrack;
};

struct CIsoTrackWrapperNew {
  // An adapter owning `track`, or none without memory.
  static NeroIsoTrack* Create(NeroIsoTrack* track);
};

struct CIsoTrackWrapperOld {
  static NeroIsoTrack* Create(NeroIsoTrack* track, bool ownsTrack);
};

// Operation 0 with the flag 1, when there is an object.
void DeleteIsoTrackObject(NeroIsoTrack* object);

// Runs operation `number` of a track with up to eight arguments (the rest 0).
std::intptr_t CallTrackOperation(NeroIsoTrack* track, int number, std::initializer_list<std::intptr_t> args = {});

}  // namespace tavix::burn
