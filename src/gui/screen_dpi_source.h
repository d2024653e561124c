#pragma once

namespace tavix::gui {

// Hands SetDisplayScale the primary screen's pixels per logical inch, counted in the pixels the
// windows are laid out in. Qt scales the windows to the screen itself (QT_SCALE_FACTOR, or a
// screen of more than 96 dpi), and in its device-independent pixels the screen has 96 per inch:
// the program's own scale then stays 1. Only with Qt's scaling turned off does a 120-dpi screen
// give 120, and the program scales what it places by hand as the display asks. Read on the GUI
// thread, where start-up calls SetDisplayScale.
void installScreenDpiSource();

}  // namespace tavix::gui
