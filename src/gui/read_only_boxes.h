#pragma once

namespace tavix::gui {

// Makes every read-only box of the program (line edits, text editors, spin boxes) take no input
// method, whichever way and whenever it became read-only: it answers that it takes none, its
// Qt::WA_InputMethodEnabled is off, and composed text sent to it all the same is dropped. A
// read-only box still takes the input method's composed text otherwise (a dead key and the key
// after it land in its text), and that text is not what the box was given. Installed once on the
// application before the first window; a later call does nothing.
void RefuseInputMethodInReadOnlyBoxes();

}  // namespace tavix::gui
