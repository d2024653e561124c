#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace tavix::test {

// A click on `key` as the window system delivers it: to the native window, which hands it to the
// widget there. Sent at once, where the key is now: a click queued behind a pending relayout of the
// window would land beside the key.
inline void ClickAsWindowSystem(QWidget& key) {
  QWindow* native = key.window()->windowHandle();
  const QPointF at = key.mapTo(key.window(), key.rect().center());
  const QPointF global = key.mapToGlobal(key.rect().center());
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(native, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(native, &release);
}

// A key pressed and released in `window` as the window system delivers it: to the native window,
// which hands it to the widget with the keyboard focus.
inline void PressKeyAsWindowSystem(QWidget& window, Qt::Key key, const QString& text = {}) {
  QWindow* native = window.window()->windowHandle();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(native, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(native, &release);
}

}  // namespace tavix::test
