#pragma once

#include "burn/nero_records.h"
#include "burn_engine/disc_device.h"
#include "burn_engine/iso_track.h"

namespace tavix::burn_engine {

// The text logged when a new file has the name of a file already on the disc.
inline constexpr const char* kSameNameMessage = "FileName is tha same as other existed file,please modify it";

// Writes the track as a new session grown on the disc in the drive, reporting progress and asking
// `progress` and `idle` whether to abort. A burn result: 0, 3 failed, 6 aborted.
int BurnSession(NeroDevice* device, const IsoTrack& track, bool closeDisc, const burn::NeroProgress* progress,
                burn::NeroIdleCallback idle, void* idleContext);

}  // namespace tavix::burn_engine
