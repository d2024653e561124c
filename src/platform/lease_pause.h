#pragma once

#include <cstdint>

namespace tavix::platform {

// The pause between two tries of an open that another process's lease refused: the program's
// sleep, on its clock and woken by the calling worker's stop request (false then). A binary that
// carries RegularFile without the rest of this layer gives its own.
bool pauseForLease(std::uint32_t ms);

}  // namespace tavix::platform
