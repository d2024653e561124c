/*
 * Rewrites each user edit of a numeric line edit to the number its digits hold, as the given rule
 * changes it, with the caret at the end.
 */
#include "sysdlg/controls/digit_filter.h"

#include <QLineEdit>

#include "gui/keys_without_input_method.h"
#include "sysdlg/controls/input_rules.h"

namespace tavix::sysdlg {

void FilterTypedDigits(QLineEdit& edit, TypedNumberRule rule) {
  edit.setMaxLength(5);
  gui::TakeKeysWithoutInputMethod(edit);
  QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit, rule = std::move(rule)](const QString& typed) {
    if (typed.isEmpty()) return;
    const std::optional<std::uint32_t> number = TypedNumber(typed.toStdString());
    const QString shown = number ? QString::number(rule(*number)) : QString();
    // setText does not emit textEdited, so this rewrite never runs the handler again.
    if (shown != typed) edit.setText(shown);
    edit.setCursorPosition(static_cast<int>(edit.text().size()));
  });
}

}  // namespace tavix::sysdlg
