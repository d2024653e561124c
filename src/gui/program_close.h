#pragma once

namespace tavix::gui {

// The program is ending on a signal. Set before any window is closed for it, so a dialog
// or box that closes then is not taken for the user's Cancel: from then on no message box
// and no nested dialog opens (a question is answered No, a dialog Rejected), and every
// handler that waited asks here before it goes on.
void BeginProgramClose();
bool ProgramClosing();
// Clears the state for a program that runs its windows again in one process (the tests).
void EndProgramClose();

}  // namespace tavix::gui
