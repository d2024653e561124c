#pragma once

#include <functional>

namespace tavix::sysdlg {

// The disc writer's progress on the open sheet's bar: phase 0 shows it with the range 100, 1 moves
// it to the percentage, 2 hides it; other phases do nothing. Runs on the burning thread; each
// hand-over waits only for the sheet's progress thread.
void WriteCdProgressCallback(int phase, int value);

// The same hand-overs through `write` (code, value).
void HandOverCdProgress(int phase, int value, const std::function<void(int code, int value)>& write);

}  // namespace tavix::sysdlg
