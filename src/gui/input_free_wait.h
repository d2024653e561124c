#pragma once

#include <QEventLoop>

namespace tavix::gui {

// What a wait waits for.
enum class WaitOn { LocalWork, Device };

// Runs `loop` until it quits while the windows keep painting and the user cannot act,
// as in a modal wait: mouse, wheel and keys are dropped, except on a window's close key.
// A close of a window that arrives meanwhile (a logout's close from the session manager,
// say) is kept and carried out as soon as the wait has ended, so it is never lost; while
// the wait is on the device, a close of the window whose close ends the program
// (CloseEndsProgram) runs the program's close at once instead, as a signal does.
void execWithoutUserInput(QEventLoop& loop, WaitOn on = WaitOn::LocalWork);

}  // namespace tavix::gui
