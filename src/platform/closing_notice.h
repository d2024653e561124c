#pragma once

namespace tavix::platform {

// The program's close has begun. The windows' close path tells this layer, which cannot see them,
// so that from then on no wait for another copy of the program goes on (see SharedFileLock), on
// any thread.
void noticeProgramClosing();
// Clears it, for a program that runs its windows again in one process (the tests).
void clearProgramClosing();
bool programClosingNoticed();

}  // namespace tavix::platform
