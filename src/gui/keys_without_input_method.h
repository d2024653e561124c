#pragma once

class QWidget;

namespace tavix::gui {

// Makes a box of digits (or digits and dots) take its keys without the window system's input
// method. It has nothing to compose, and an input method composes a dead key with the key after
// it into a letter the box refuses, which loses that key: without one, the dead key types nothing
// and the key after it arrives as typed. The window system asks the focused widget whether it takes
// an input method; the widget answers no from now on, whatever state it goes through.
void TakeKeysWithoutInputMethod(QWidget& widget);

}  // namespace tavix::gui
