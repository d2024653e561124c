#include "sysdlg/controls/ipv4_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/controls/page_widgets.h"


namespace tavix::sysdlg {
namespace {

constexpr unsigned kNotAnAddressText = 4128;

// A box that hands the caret to the next box on "." and at its third digit.
class OctetBox : public QLineEdit {
 public:
  explicit OctetBox(QWidget* parent) : QLineEdit(parent) {}
  QLineEdit* next = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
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
      QString digits = typed;
      digits.removeIf([](QChar c) { return c < '0' || c > '9'; });
      if (digits != typed) box->setText(digits);
      if (box->text().size() == 3 && box->next) {
        box->next->setFocus();
        box->next->selectAll();
      }
    });
    octets_[i] = box;
    previous = box;
  }
  row->addStretch(1);
}

bool Ipv4Edit::valid() const {
  for (QLineEdit* box : octets_) {
    bool ok = false;
    if (box->text().toUInt(&ok) > 255 || !ok) return false;
  }
  return true;
}

std::uint32_t Ipv4Edit::address() const {
  std::uint32_t packed = 0;
  for (QLineEdit* box : octets_) packed = packed << 8 | (box->text().toUInt() & 0xFF);
  return packed;
}

void Ipv4Edit::setAddress(std::uint32_t address) {
  for (std::size_t i = 0; i < octets_.size(); ++i)
    octets_[i]->setText(QString::number(address >> (8 * (3 - i)) & 0xFF));
  edited_ = false;
}

unsigned RefuseInvalidAddress(std::initializer_list<std::pair<const Ipv4Edit*, const char*>> fields,
                              SheetDevice& device) {
  for (const auto& [edit, name] : fields) {
    if (edit->valid()) continue;
    device.ShowText(StringText(kNotAnAddressText) + "\n" + QString::fromUtf8(name));
    return ConfigPage::kRefusalShown;
  }
  return 0;
}

}  // namespace tavix::sysdlg
