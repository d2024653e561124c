#pragma once

#include "burn/nero_records.h"

namespace tavix::burn {

// An old engine's drive list in the current layout, in engine storage (free with NeroFreeMem); none
// for none or when the engine gives no storage. The old list is left as it is.
NeroDriveList* ConvertOldDriveList(const NeroOldDriveList* old);

// An old-layout copy of a current entry, on the system's heap (free with std::free); none for none or
// when there is no memory.
NeroOldDriveEntry* MakeOldDriveInfo(const NeroDriveEntry* entry);

}  // namespace tavix::burn
