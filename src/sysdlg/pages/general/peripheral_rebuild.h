#pragma once

#include "platform/types.h"

class CPtzSlaveList;

namespace tavix::sysdlg {

class SectionSet;

// The K47R's two peripherals of "PERI" as the kind-2 entries of a fresh list; the first is current
// when `selectedChannel` is 1, else the second.
void RebuildFromPeripheralSection(CPtzSlaveList& list, const SectionSet& sections, BYTE selectedChannel);

// A recorder's 16 bus devices of "RS485" (type 18 for a Pelco PTZ, 11 for another PTZ, else 0).
// Multi-channel recorders get a fresh list of kind-2 entries, the others keep their kind-2 entries and
// get one kind-4 entry per channel. True when the PTZ key must return to its off state.
bool RebuildFromBusDevices(CPtzSlaveList& list, const SectionSet& sections, bool multiChannel);

}  // namespace tavix::sysdlg
