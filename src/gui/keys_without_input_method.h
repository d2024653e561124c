#pragma once

class QInputMethodQueryEvent;
class QObject;
class QWidget;

namespace tavix::gui {

// Makes a box of digits (or digits and dots) take its keys without the window system's input
// method. It has nothing to compose, and an input method composes a dead key with the key after
// it into a letter the box refuses, which loses that key: without one, the dead key types nothing
// and the key after it arrives as typed. The window system asks the focused widget whether it takes
// an input method; the widget answers no from now on, whatever state it goes through.
void TakeKeysWithoutInputMethod(QWidget& widget);

// Answers the window system's question for `widget` as a widget that takes no input method; the
// widget answers every other question asked with it itself. False, leaving the question alone,
// when it does not ask whether the widget takes one.
bool AnswerTakesNoInputMethod(QObject& widget, QInputMethodQueryEvent& query);

}  // namespace tavix::gui
