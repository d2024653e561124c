#pragma once

#include <span>

#include "platform/types.h"

namespace tavix::stream {

// The low 32 bits of the time stamp of an MPEG-2 video PES packet: the presentation
// time stamp when the packet carries only that one, the decoding time stamp when it
// carries both. 0 for any other packet, a broken prefix or marker, or too few bytes.
DWORD ReadPesTimeStamp(std::span<const BYTE> packet);

}  // namespace tavix::stream
