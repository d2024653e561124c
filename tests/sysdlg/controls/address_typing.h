#pragma once

#include <QApplication>
#include <QClipboard>
#include <QString>

#include "support_qt/type_keys.h"
#include "sysdlg/controls/ipv4_edit.h"

namespace tavix::test {

// Types a script into an address control the way a keyboard does: each key goes to the box that
// holds the caret. In the script '<' is Backspace, '{' and '}' are the left and right arrows, '|' is
// Ctrl+V of `clipboard`; every other character is typed as it stands. The caret starts in the first
// box with its text selected, as a click and a drag over it leave it.
inline void TypeAddress(sysdlg::Ipv4Edit* address, const QString& script, const QString& clipboard = {}) {
  QLineEdit* first = address->octet(0);
  first->setFocus();
  first->selectAll();
  QWidget* caret = first;
  for (QChar c : script) {
    // The box that holds the caret: the window's focus follows the control's hand-over.
    if (QWidget* focused = address->window()->focusWidget(); focused && address->isAncestorOf(focused)) caret = focused;
    if (c == '<') {
      PressKey(caret, Qt::Key_Backspace);
    } else if (c == '{') {
      PressKey(caret, Qt::Key_Left);
    } else if (c == '}') {
      PressKey(caret, Qt::Key_Right);
    } else if (c == '|') {
      QApplication::clipboard()->setText(clipboard);
      PressKey(caret, Qt::Key_V, Qt::ControlModifier);
    } else {
      TypeKeys(caret, QString(c));
    }
  }
}

}  // namespace tavix::test
