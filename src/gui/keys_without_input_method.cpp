/*
 * Installs a filter that answers the input-method query with "disabled" and leaves every other
 * query to the widget itself.
 */
#include "gui/keys_without_input_method.h"

#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QWidget>

namespace tavix::gui {
namespace {

// Answers "no input method" for its widget; every other question the widget answers itself.
class NoInputMethodAnswer : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::InputMethodQuery &&
           AnswerTakesNoInputMethod(*watched, *static_cast<QInputMethodQueryEvent*>(event));
  }
};

}  // namespace

bool AnswerTakesNoInputMethod(QObject& widget, QInputMethodQueryEvent& query) {
  if (!query.queries().testFlag(Qt::ImEnabled)) return false;
  if (const Qt::InputMethodQueries others = query.queries() & ~Qt::ImEnabled) {
    QInputMethodQueryEvent rest(others);
    // The forwarded query lacks ImEnabled, so this widget's filter returns false at once and does
    // not recurse.
    QCoreApplication::sendEvent(&widget, &rest);
    for (unsigned bit = 0; bit < 32; ++bit) {
      const auto one = static_cast<Qt::InputMethodQuery>(1u << bit);
      if (others.testFlag(one)) query.setValue(one, rest.value(one));
    }
  }
  query.setValue(Qt::ImEnabled, false);
  query.accept();
  return true;
}

// The filter is parented to the widget, so it is deleted with it.
void TakeKeysWithoutInputMethod(QWidget& widget) { widget.installEventFilter(new NoInputMethodAnswer(&widget)); }

}  // namespace tavix::gui
