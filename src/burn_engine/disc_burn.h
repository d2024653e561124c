#pragma once

#include "burn/nero_records.h"
#include "burn_engine/disc_device.h"
#include "burn_engine/iso_track.h"

namespace tavix::burn_engine {

// The text logged when a new file has the name of a file already on the disc.
inline constexpr const char* kSameNameMessage = "FileName is tha same as other existed file,please modify it";

// Writes the track as a new session grown on the disc in the drive, reporting progress and asking
// `progress` and `idle` whether to abort. A file of the disc that `stamp` imported and the track no
// longer keeps may be replaced by a new file of its name; any other name already on the disc fails
// the burn. A burn result: 0, 3 failed, 6 aborted.
int BurnSession(NeroDevice* device, const IsoTrack& track, const burn::NeroCdStamp* stamp, bool closeDisc,
                const burn::NeroProgress* progress, burn::NeroIdleCallback idle, void* idleContext);

}  // namespace tavix::burn_engine
