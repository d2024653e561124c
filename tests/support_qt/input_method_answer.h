#pragma once

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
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

// What an input method sends for a dead circumflex and then "e" on a German keyboard: the accent
// shown while composing, then the composed letter.
inline void ComposeDeadCircumflexE(QWidget& widget) {
  QInputMethodEvent accent(QStringLiteral("^"), {});
  QCoreApplication::sendEvent(&widget, &accent);
  QInputMethodEvent letter;
  letter.setCommitString(QStringLiteral("\u00ea"));
  QCoreApplication::sendEvent(&widget, &letter);
}

// The text a box of any kind shows.
inline QString BoxText(QWidget& box) {
  if (auto* edit = qobject_cast<QLineEdit*>(&box)) return edit->text();
  if (auto* edit = qobject_cast<QPlainTextEdit*>(&box)) return edit->toPlainText();
  if (auto* edit = qobject_cast<QTextEdit*>(&box)) return edit->toPlainText();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(&box)) return spin->text();
  return {};
}

}  // namespace tavix::test
