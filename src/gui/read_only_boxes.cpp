#include "gui/read_only_boxes.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <optional>

#include "gui/keys_without_input_method.h"

namespace tavix::gui {
namespace {

// Whether the object is a box that takes text, and if so whether it is read-only now.
std::optional<bool> BoxReadOnly(QObject& object) {
  if (const auto* edit = qobject_cast<QLineEdit*>(&object)) return edit->isReadOnly();
  if (const auto* edit = qobject_cast<QPlainTextEdit*>(&object)) return edit->isReadOnly();
  if (const auto* edit = qobject_cast<QTextEdit*>(&object)) return edit->isReadOnly();
  if (const auto* spin = qobject_cast<QAbstractSpinBox*>(&object)) return spin->isReadOnly();
  return std::nullopt;
}

// Sees every event of the GUI thread first; it acts only on a box's input-method events and on its
// read-only changes, and reads the box's state each time, so a box made read-only later holds too.
class ReadOnlyBoxesFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::InputMethodQuery && type != QEvent::InputMethod && type != QEvent::ReadOnlyChange) return false;
    const std::optional<bool> readOnly = BoxReadOnly(*watched);
    if (!readOnly) return false;
    if (type == QEvent::ReadOnlyChange) {
      // Line edits and text editors switch it themselves; a spin box keeps it on unless told.
      static_cast<QWidget*>(watched)->setAttribute(Qt::WA_InputMethodEnabled, !*readOnly);
      return false;
    }
    if (!*readOnly) return false;
    if (type == QEvent::InputMethod) return true;
    return AnswerTakesNoInputMethod(*watched, *static_cast<QInputMethodQueryEvent*>(event));
  }
};

}  // namespace

void RefuseInputMethodInReadOnlyBoxes() {
  static QPointer<ReadOnlyBoxesFilter> installed;
  if (installed || !QCoreApplication::instance()) return;
  installed = new ReadOnlyBoxesFilter(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(installed);
}

}  // namespace tavix::gui
