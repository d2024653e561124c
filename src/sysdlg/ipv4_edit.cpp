/*
 * Builds a row of four OctetBox line edits with dot labels between them, each box linked to the
 * next so the caret moves on '.', space or a third digit. Typing clamps each box to at most 255
 * and marks the widget edited. address packs the four numbers with the first box in the top byte,
 * and setAddress unpacks them and clears the edited mark.
 */
#include "sysdlg/ipv4_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "sysdlg/input_rules.h"

namespace tavix::sysdlg {
namespace {

// A box that hands the caret to the next box on "." and at its third digit.
class OctetBox : public QLineEdit {
 public:
  explicit OctetBox(QWidget* parent) : QLineEdit(parent) {}
  QLineEdit* next = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Only a box with a next box takes the key; the last box passes '.' and space on to QLineEdit.
    if (next && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Space)) {
      next->setFocus();
      next->selectAll();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

}  // namespace

Ipv4Edit::Ipv4Edit(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  OctetBox* previous = nullptr;
  for (std::size_t i = 0; i < octets_.size(); ++i) {
    auto* box = new OctetBox(this);
    box->setObjectName(QString("octet%1").arg(i));
    box->setMaxLength(3);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance("0000") + 10);
    if (previous) {
      previous->next = box;
      row->addWidget(new QLabel(".", this));
    }
    row->addWidget(box);
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& typed) {
      edited_ = true;
      const std::optional<std::uint32_t> number = TypedNumber(typed.toStdString());
      // Text that TypedNumber gives no number for is shown as empty, and "300" is shown as "255".
      const QString shown = number ? QString::number(std::min<std::uint32_t>(*number, 255)) : QString();
      if (shown != typed) box->setText(shown);
      if (box->text().size() == 3 && box->next) {
        box->next->setFocus();
        box->next->selectAll();
      }
    });
    // A box left empty is 0, so the address is always four numbers.
    connect(box, &QLineEdit::editingFinished, this, [box] {
      if (box->text().isEmpty()) box->setText("0");
    });
    octets_[i] = box;
    previous = box;
  }
  row->addStretch(1);
}

std::uint32_t Ipv4Edit::address() const {
  std::uint32_t packed = 0;
  // Each box shifts the earlier ones up a byte: 192, 168, 1, 20 gives 0xC0A80114; the mask keeps
  // any stray value within its byte.
  for (QLineEdit* box : octets_) packed = packed << 8 | (box->text().toUInt() & 0xFF);
  return packed;
}

void Ipv4Edit::setAddress(std::uint32_t address) {
  for (std::size_t i = 0; i < octets_.size(); ++i)
    octets_[i]->setText(QString::number(address >> (8 * (3 - i)) & 0xFF));
  edited_ = false;
}

}  // namespace tavix::sysdlg
