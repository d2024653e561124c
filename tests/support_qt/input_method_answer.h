#pragma once

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QVariant>
#include <QWidget>

namespace tavix::test {

// What `widget` answers to `asked` (in one question, as the window system's input method asks), read
// for `read`.
inline QVariant AskInputMethodQuery(QWidget& widget, Qt::InputMethodQueries asked, Qt::InputMethodQuery read) {
  QInputMethodQueryEvent query(asked);
  QCoreApplication::sendEvent(&widget, &query);
  return query.value(read);
}

// Whether the window system would hand `widget`'s keys to its input method: asked alone, and with the
// questions an input method asks beside it.
inline bool TakesInputMethod(QWidget& widget) {
  const Qt::InputMethodQueries others = Qt::ImCursorPosition | Qt::ImSurroundingText | Qt::ImHints;
  return AskInputMethodQuery(widget, Qt::ImEnabled, Qt::ImEnabled).toBool() ||
         AskInputMethodQuery(widget, others | Qt::ImEnabled, Qt::ImEnabled).toBool();
}

}  // namespace tavix::test
