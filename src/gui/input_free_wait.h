#pragma once

#include <QEventLoop>

namespace tavix::gui {

// What a wait waits for.
enum class WaitOn { LocalWork, Device, OtherCopy };

// Runs `loop` until it quits while the windows keep painting and the user cannot act,
// as in a modal wait: mouse, wheel and keys are dropped, except on a window's close key and, while
// the wait is for another copy, on a dialog's own close keys (MarkDialogCloseKey) and Esc in it.
// A close of a window that arrives meanwhile (a window's own close(), done() or reject(), or
// during local work the window system's) is kept and carried out as soon as the wait has ended,
// so it is never lost. Of a dialog's own done() only its close is left then (its result, signals and
// overrides have run, once); any other close is carried out as a close. While the wait is on the
// device, the window system's close of any
// top-level window, and any close of a window whose close ends the program (CloseEndsProgram),
// begins the program's close at once instead, as a signal does: the user leaves rather than wait.
// While the wait is for another copy of the program (its lock, platform::OtherCopyWait), any close of
// a window ends that wait at once: a close that ends the program begins the program's close, as a
// signal does; any other is kept as above and cuts the wait, and the loop ends.
void execWithoutUserInput(QEventLoop& loop, WaitOn on = WaitOn::LocalWork);

}  // namespace tavix::gui
