#include "login/typed_text_limit.h"

#include <QLineEdit>
#include <QValidator>

#include <utility>

#include "gui/message_box_service.h"
#include "res/string_table.h"

namespace tavix::login {
namespace {

constexpr unsigned kTooLongForFieldText = 4174;

qsizetype measured(const QString& text, TypedTextLimit::Unit unit) {
  return unit == TypedTextLimit::Unit::kBytes ? text.toUtf8().size() : text.size();
}

class TypedTextLimitValidator : public QValidator {
 public:
  TypedTextLimitValidator(QLineEdit& edit, TypedTextLimit limit)
      : QValidator(&edit), edit_(edit), limit_(std::move(limit)), before_(edit.text()) {
    // The edit holds the changed text while it is judged: the text before it is kept here.
    QObject::connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }

  State validate(QString& input, int&) const override {
    // setText() clears the edit's undo history before it validates: a text the program set stays as
    // set, and only the user's edits are judged.
    if (!edit_.isUndoAvailable()) return Acceptable;
    if (FitsTypedTextLimit(input, limit_)) return Acceptable;
    // A text already too long (set by the program) may still be shortened.
    return measured(input, limit_.unit) < measured(before_, limit_.unit) ? Acceptable : Invalid;
  }

 private:
  const QLineEdit& edit_;
  TypedTextLimit limit_;
  QString before_;
};

}  // namespace

bool FitsTypedTextLimit(const QString& text, const TypedTextLimit& limit) {
  return measured(text, limit.unit) <= limit.most;
}

QString TooLongForFieldText(const TypedTextLimit& limit) {
  const std::string_view text = tavix::res::LoadStringText(kTooLongForFieldText);
  const QString unit = limit.unit == TypedTextLimit::Unit::kBytes ? QStringLiteral("bytes") : QStringLiteral("letters");
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).arg(limit.most).arg(unit) + '\n' +
         limit.field;
}

void LimitTypedText(QLineEdit& edit, TypedTextLimit limit) {
  const QString message = TooLongForFieldText(limit);
  edit.setValidator(new TypedTextLimitValidator(edit, std::move(limit)));
  // Told once the key or paste is handled, not inside it.
  QObject::connect(&edit, &QLineEdit::inputRejected, &edit, [&edit, message] {
    QMetaObject::invokeMethod(
        &edit, [&edit, message] { tavix::gui::showMessageBox(edit.window(), message); }, Qt::QueuedConnection);
  });
}

}  // namespace tavix::login
