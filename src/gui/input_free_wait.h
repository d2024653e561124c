#pragma once

#include <QEventLoop>

namespace tavix::gui {

// Runs `loop` until it quits while the windows keep painting and the user cannot act,
// as in a modal wait: mouse, wheel and keys are dropped. A close of a window that
// arrives meanwhile (a logout's close from the session manager, say) is kept and
// carried out as soon as the wait has ended, so it is never lost.
void execWithoutUserInput(QEventLoop& loop);

}  // namespace tavix::gui
