#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QTimer>

#include "support_qt/layout_key_sequences.h"
#include "support_qt/process_events_until.h"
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

// The ways a user pastes into a box: Ctrl+V, the context menu's Paste, the middle button.
enum class PasteRoute { CtrlV, ContextMenu, MiddleButton };

inline const char* PasteRouteName(PasteRoute route) {
  switch (route) {
    case PasteRoute::CtrlV: return "Ctrl+V";
    case PasteRoute::ContextMenu: return "context menu";
    case PasteRoute::MiddleButton: return "middle button";
  }
  return "";
}

// A click with `button` at `at` inside `widget`: its press and release.
inline void ClickAt(QWidget* widget, QPoint at, Qt::MouseButton button) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

// A right click on `box` opens its context menu, and a click on the menu's Paste takes it. The click
// is queued before the menu opens, so it is taken whether the menu runs its own loop or not.
inline void PasteByContextMenu(QWidget* box) {
  bool clicked = false;
  QTimer::singleShot(0, [&clicked] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (!action->text().startsWith("&Paste")) continue;
      const QPoint at = menu->actionGeometry(action).center();
      QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &move);
      ClickAt(menu, at, Qt::LeftButton);
      clicked = true;
    }
    menu->close();
  });
  const QPoint at = box->rect().center();
  QContextMenuEvent open(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
  QCoreApplication::sendEvent(box, &open);
  // Fatal, so a caller that pastes case after case can stop at the first menu that never came.
  ASSERT_TRUE(processEventsUntil([&clicked] { return clicked && !QApplication::activePopupWidget(); }))
      << "no context menu with a Paste";
}

// Pastes `text` into the box that holds the caret, by `route`.
inline void PasteInto(sysdlg::Ipv4Edit* address, const QString& text, PasteRoute route) {
  QWidget* box = KeyTarget(address);
  switch (route) {
    case PasteRoute::CtrlV:
      QApplication::clipboard()->setText(text);
      StrikeChord(address, Qt::Key_Control, Qt::ControlModifier, Qt::Key_V);
      return;
    case PasteRoute::ContextMenu:
      QApplication::clipboard()->setText(text);
      PasteByContextMenu(box);
      return;
    case PasteRoute::MiddleButton:
      QApplication::clipboard()->setText(text, QClipboard::Selection);
      ClickAt(box, box->rect().center(), Qt::MiddleButton);
      return;
  }
}

// Types a script into an address control the way a keyboard with `layout` does: each key goes to the
// box that holds the caret. In the script '<' is Backspace, '{' and '}' are the left and right arrows,
// '|' pastes `clipboard` by `route`, "[name]" is a key of kNamedKeys pressed and released alone; every other
// character is typed with the key sequence of the layout. The caret starts in the first box with its
// text selected, as a click and a drag over it leave it.
inline void TypeAddress(sysdlg::Ipv4Edit* address, const QString& script, const QString& clipboard = {},
                        KeyboardLayout layout = KeyboardLayout::Us, PasteRoute route = PasteRoute::CtrlV) {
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
      PasteInto(address, clipboard, route);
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
