#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace tavix::platform {

// The program's close has begun. The windows' close path tells this layer, which cannot see them,
// so that from then on no wait for another copy of the program goes on (see SharedFileLock), on
// any thread, and the close's own writes wait only until closeWritesEnd().
void noticeProgramClosing();
// Clears it, for a program that runs its windows again in one process (the tests).
void clearProgramClosing();
bool programClosingNoticed();

// How long after the close began the close's own writes may still wait for another copy, all of
// them together, on the program's clock: the close still has to end its threads and save the
// settings within its 3 s.
inline constexpr std::uint32_t kCloseWritesWaitMs = 1000;
ClockDeadline closeWritesEnd();

}  // namespace tavix::platform
