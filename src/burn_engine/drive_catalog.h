#pragma once

#include <string>
#include <vector>

namespace tavix::burn_engine {

struct DriveSlot {
  std::string name;     // shown to the user, at most 63 characters
  std::string address;  // libburn's persistent address, or "stdio:<path>"
};

// The drives the engine offers, rebuilt from drives.conf beside the plugin: one line "stdio:<path>"
// per pseudo-drive (a disc image file) and "scan" for the drives libburn finds. Without the file,
// the drives libburn finds.
std::vector<DriveSlot> ScanDrives();

// The drive list of the last scan; an entry's device id is its index.
std::vector<DriveSlot> KnownDrives();

}  // namespace tavix::burn_engine
