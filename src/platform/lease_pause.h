#pragma once

#include <cstdint>

namespace tavix::platform {

// The pause between two tries of an open that another process's lease refused: the program's
// sleep, on its clock and woken by the calling worker's stop request (false then). A binary that
// carries RegularFile without the rest of this layer gives its own.
bool pauseForLease(std::uint32_t ms);

// A pause in place of that sleep, for the windows: on the GUI thread it keeps them painting and
// ends early (false) when the program starts closing. It is called on every thread, and off the
// GUI thread it must pause as the sleep does. nullptr restores the sleep; the previous one is returned.
using LeasePause = bool (*)(std::uint32_t ms);
LeasePause setLeasePause(LeasePause pause);

}  // namespace tavix::platform
