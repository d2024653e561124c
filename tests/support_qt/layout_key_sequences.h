#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace tavix::test {

// The keyboards the typing tests press, each with the key events it really sends for a character.
enum class KeyboardLayout {
  Us,      // digits and "." unshifted; Shift for capitals and the shifted symbols
  French,  // AZERTY: digits, "." and capitals with Shift; "€", "@" and brackets with AltGr
};

inline const char* LayoutName(KeyboardLayout layout) { return layout == KeyboardLayout::Us ? "US" : "French"; }

// The widget a key event goes to: the window's focus when it lies within `root`, else `root`. A key
// that hands the caret on sends its release, and the next key, where the caret went, as a keyboard does.
inline QWidget* KeyTarget(QWidget* root) {
  QWidget* focused = root->window()->focusWidget();
  return focused && (focused == root || root->isAncestorOf(focused)) ? focused : root;
}

inline void SendKeyEvent(QWidget* root, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                         const QString& text = {}) {
  QKeyEvent event(type, key, modifiers, text);
  QCoreApplication::sendEvent(KeyTarget(root), &event);
}

// A key pressed and released while `held` modifiers are down.
inline void StrikeKey(QWidget* root, int key, Qt::KeyboardModifiers held = Qt::NoModifier, const QString& text = {}) {
  SendKeyEvent(root, QEvent::KeyPress, key, held, text);
  SendKeyEvent(root, QEvent::KeyRelease, key, held, text);
}

// A modifier key (Shift, Ctrl, AltGr, Caps Lock, ...) or a dead key pressed and released alone. A
// modifier's own flag is on at its press and off at its release, as Qt reports a modifier key.
inline void TapKey(QWidget* root, Qt::Key key, Qt::KeyboardModifiers ownFlag = Qt::NoModifier) {
  SendKeyEvent(root, QEvent::KeyPress, key, ownFlag);
  SendKeyEvent(root, QEvent::KeyRelease, key, Qt::NoModifier);
}

// A key typed with a modifier held: the modifier's press, the key's press and release, the modifier's release.
inline void StrikeChord(QWidget* root, Qt::Key modifierKey, Qt::KeyboardModifiers flag, int key,
                        const QString& text = {}) {
  SendKeyEvent(root, QEvent::KeyPress, modifierKey, flag);
  StrikeKey(root, key, flag, text);
  SendKeyEvent(root, QEvent::KeyRelease, modifierKey, Qt::NoModifier);
}

// The key code Qt gives a character's key: its capital for a Latin-1 letter, the character otherwise.
inline int KeyCodeOf(QChar c) { return c.unicode() < 0x100 ? int{c.toUpper().unicode()} : int{c.unicode()}; }

// Types `text` on the layout, one character after another, each with the modifier presses and
// releases the layout needs around it.
inline void TypeOnLayout(QWidget* root, KeyboardLayout layout, const QString& text) {
  static const QString kUsShifted = "~!@#$%^&*()_+{}|:\"<>?";
  static const QString kFrenchShifted = QString::fromUtf8("0123456789.°+¨£µ%?/§>");
  static const QString kFrenchAltGr = QString::fromUtf8("~#{[|`\\^@]}€¤");
  const bool french = layout == KeyboardLayout::French;
  for (QChar c : text) {
    const int key = KeyCodeOf(c);
    if (french && kFrenchAltGr.contains(c)) {
      StrikeChord(root, Qt::Key_AltGr, Qt::GroupSwitchModifier, key, QString(c));
    } else if (c.isUpper() || (french ? kFrenchShifted : kUsShifted).contains(c)) {
      StrikeChord(root, Qt::Key_Shift, Qt::ShiftModifier, key, QString(c));
    } else {
      StrikeKey(root, key, Qt::NoModifier, QString(c));
    }
  }
}

}  // namespace tavix::test
