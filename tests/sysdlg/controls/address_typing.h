#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QString>

#include "support_qt/layout_key_sequences.h"
#include "sysdlg/controls/ipv4_edit.h"

namespace tavix::test {

// A key of an address script written as "[name]": a key that types nothing, or a keypad key.
struct NamedKey {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;  // the key's own flag for a modifier, the keypad's for a keypad key
  const char* text;
};
inline constexpr NamedKey kNamedKeys[] = {
    {"Shift", Qt::Key_Shift, Qt::ShiftModifier, ""},
    {"Ctrl", Qt::Key_Control, Qt::ControlModifier, ""},
    {"Alt", Qt::Key_Alt, Qt::AltModifier, ""},
    {"AltGr", Qt::Key_AltGr, Qt::GroupSwitchModifier, ""},
    {"CapsLock", Qt::Key_CapsLock, Qt::NoModifier, ""},
    {"NumLock", Qt::Key_NumLock, Qt::NoModifier, ""},
    {"DeadCircumflex", Qt::Key_Dead_Circumflex, Qt::NoModifier, ""},
    {"DeadDiaeresis", Qt::Key_Dead_Diaeresis, Qt::NoModifier, ""},
    // The keypad's decimal key as X sends it, and as a layout sends it whose decimal key types ",".
    {"KeypadDecimal", Qt::Key_Period, Qt::KeypadModifier, "."},
    {"KeypadDecimalComma", Qt::Key_Period, Qt::KeypadModifier, ","},
    // The keypad's separator key, which types "," on layouts whose keypad has a comma.
    {"KeypadSeparator", Qt::Key_Comma, Qt::KeypadModifier, ","},
    {"Keypad5", Qt::Key_5, Qt::KeypadModifier, "5"},
};

// Types a script into an address control the way a keyboard with `layout` does: each key goes to the
// box that holds the caret. In the script '<' is Backspace, '{' and '}' are the left and right arrows,
// '|' is Ctrl+V of `clipboard`, "[name]" is a key of kNamedKeys pressed and released alone; every other
// character is typed with the key sequence of the layout. The caret starts in the first box with its
// text selected, as a click and a drag over it leave it.
inline void TypeAddress(sysdlg::Ipv4Edit* address, const QString& script, const QString& clipboard = {},
                        KeyboardLayout layout = KeyboardLayout::Us) {
  QLineEdit* first = address->octet(0);
  first->setFocus();
  first->selectAll();
  for (qsizetype i = 0; i < script.size(); ++i) {
    const QChar c = script[i];
    if (c == '<') {
      StrikeKey(address, Qt::Key_Backspace);
    } else if (c == '{') {
      StrikeKey(address, Qt::Key_Left);
    } else if (c == '}') {
      StrikeKey(address, Qt::Key_Right);
    } else if (c == '|') {
      QApplication::clipboard()->setText(clipboard);
      StrikeChord(address, Qt::Key_Control, Qt::ControlModifier, Qt::Key_V);
    } else if (c == '[') {
      const qsizetype close = script.indexOf(']', i);
      if (close < 0) {
        ADD_FAILURE() << "an unclosed key name in " << script.toStdString();
        return;
      }
      const QString name = script.mid(i + 1, close - i - 1);
      bool known = false;
      for (const NamedKey& k : kNamedKeys) {
        if (name != k.name) continue;
        known = true;
        if (k.modifiers == Qt::KeypadModifier)
          StrikeKey(address, k.key, k.modifiers, k.text);
        else
          TapKey(address, static_cast<Qt::Key>(k.key), k.modifiers);
      }
      if (!known) ADD_FAILURE() << "an unknown key name: " << name.toStdString();
      i = close;
    } else {
      TypeOnLayout(address, layout, QString(c));
    }
  }
}

}  // namespace tavix::test
