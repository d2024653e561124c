#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "burn/nero_records.h"

namespace burn {
struct burn_drive;
struct burn_drive_info;
}  // namespace burn
struct Iso_Image;

namespace tavix::burn {

// An opened drive: grabbed through libisoburn until it is closed.
struct NeroDevice {
  ::burn::burn_drive_info* infos;
  ::burn::burn_drive* drive;
  std::string name;
  std::string address;  // libburn's address of the drive
};

// The imported session a burn grows, with the names of its top-level items as imported.
struct NeroCdStamp {
  int sessions;
  std::vector<std::string> names;
};

}  // namespace tavix::burn

namespace tavix::burn_engine {

using burn::NeroCdInfo;
using burn::NeroCdStamp;
using burn::NeroDevice;
using burn::NeroDriveEntry;
using burn::NeroIsoItem;

NeroDevice* OpenDevice(const NeroDriveEntry* entry);
void CloseDevice(NeroDevice* device);

// Free space, media and session count of the disc in the drive, in engine storage.
NeroCdInfo* DiscInfo(NeroDevice* device);

// The file tree of the disc's last session (track must be the last one), in engine storage with
// names on the caller's heap; none with error 5 for another track, 4 when the tree cannot be read.
NeroIsoItem* ImportLastSession(NeroDevice* device, std::uint32_t track, NeroCdStamp** stamp, int* error);

// The disc's file system, attached to the drive as well, or none; an empty one for a blank disc.
Iso_Image* ReadDiscImage(::burn::burn_drive* drive);

// Frees the items of a tree (their texts belong to the caller).
void FreeItemTree(NeroIsoItem* root);

}  // namespace tavix::burn_engine
