/*
 * A four-field integer form built from kMpeg4StreamFields. On OK, accept checks the fields in
 * order with Mpeg4FieldError, which trims spaces, parses the whole text and checks the field's
 * range. The first failure shows a box and focuses and selects that edit. Only when all four pass
 * are the numbers stored in values_ and the dialog closed.
 */
#include "login/mpeg4_stream_setting_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <charconv>

#include "gui/keys_without_input_method.h"
#include "gui/message_box_service.h"

using tavix::login::kMpeg4StreamFields;
using tavix::login::Mpeg4FieldError;
using tavix::login::Mpeg4StreamField;

namespace tavix::login {

std::optional<std::string> Mpeg4FieldError(const Mpeg4StreamField& field, std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Any leftover character fails, so "12a", an empty text and an all-space text get the same
  // message. "+5" also fails, because from_chars takes no plus sign.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::string("Please enter an integer.");
  }
  if (value < field.min || value > field.max) {
    return "Please enter an integer between " + std::to_string(field.min) + " and " + std::to_string(field.max) + ".";
  }
  return std::nullopt;
}

}  // namespace tavix::login

CMpeg4StreamSettingDialog::CMpeg4StreamSettingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CMpeg4StreamSettingDialog"));
  setWindowTitle(QStringLiteral("MPEG4 Stream Setting"));
  for (std::size_t i = 0; i < kMpeg4StreamFields.size(); ++i) {
    const Mpeg4StreamField& field = kMpeg4StreamFields[i];
    // Rows are 34 pixels apart from y 16, so the fourth row sits at 118, above the OK button at
    // 158.
    const int y = 16 + static_cast<int>(i) * 34;
    auto* label = new QLabel(QString::fromLatin1(field.label), this);
    label->setGeometry(16, y, 120, 26);
    edits_[i] = new QLineEdit(QStringLiteral("0"), this);
    edits_[i]->setObjectName(QString::number(field.id));
    edits_[i]->setGeometry(140, y, 90, 26);
    // OK takes only a whole number.
    tavix::gui::TakeKeysWithoutInputMethod(*edits_[i]);
    auto* unit = new QLabel(QString::fromLatin1(field.unit), this);
    unit->setGeometry(236, y, 40, 26);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setGeometry(200, 158, 80, 28);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CMpeg4StreamSettingDialog::accept);
  setFixedSize(296, 200);
}

void CMpeg4StreamSettingDialog::accept() {
  std::array<int, 4> taken{};
  for (std::size_t i = 0; i < kMpeg4StreamFields.size(); ++i) {
    const std::string text = edits_[i]->text().toStdString();
    if (const auto error = Mpeg4FieldError(kMpeg4StreamFields[i], text)) {
      tavix::gui::showMessageBox(this, QString::fromStdString(*error));
      edits_[i]->setFocus();
      edits_[i]->selectAll();
      return;
    }
    // stoi cannot fail here: the text has just passed the check, stoi skips leading spaces, and it
    // stops at trailing ones.
    taken[i] = std::stoi(text);
  }
  // values_ changes only when all four fields pass, so a refused OK keeps the previous values.
  values_ = taken;
  QDialog::accept();
}
