#pragma once

#include <functional>
#include <string>

#include "gui/program_close.h"

namespace tavix::gui {

// Runs `work` on a worker while the GUI thread waits in a local event loop that takes no user
// input (execWithoutUserInput): the windows keep painting and the user cannot act meanwhile, as
// in a modal wait. The program's close reaches the worker as `cut` says, so a close never waits
// for an exchange's time-out; unless the work is local (CloseCut::Never), the window system's
// close of any window meanwhile is such a close, as is any close of a window whose close ends the
// program (the main window's, by its close key).
// Once the display has gone, the GUI thread waits for the worker without a loop, as the close
// reaches it. Called off the GUI thread, or when no worker can start, it runs `work` in place. Returns once
// `work` has returned.
void RunWhileWindowsWait(std::string name, const std::function<void()>& work, CloseCut cut);

}  // namespace tavix::gui
