#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace tavix::test {

// Types the text into the widget as a user would: one key press and release per character, the
// key code of an ASCII character being its upper-case letter (so "." is Qt::Key_Period).
inline void TypeKeys(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    const int key = c.unicode() < 128 ? int{c.toUpper().unicode()} : int{Qt::Key_unknown};
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &release);
  }
}

// A key without text (Backspace, End, ...), pressed and released.
inline void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QCoreApplication::sendEvent(widget, &release);
}

// Replaces the edit's whole text by typing: select all, Delete, then the text key by key.
inline void RetypeKeys(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  PressKey(edit, Qt::Key_Delete);
  TypeKeys(edit, text);
}

}  // namespace tavix::test
