#include "sysdlg/controls/ipv4_edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "gui/keys_without_input_method.h"
#include "sysdlg/controls/input_rules.h"
#include "sysdlg/sheet/page_contract.h"
#include "sysdlg/controls/page_widgets.h"


namespace tavix::sysdlg {
namespace {

constexpr unsigned kNotAnAddressText = 4128;
constexpr int kOctetDigits = 3;

// The keys that end a box as "." does: "." on any layout (with Shift on some), the keypad's decimal
// key, and the keypad's "," on layouts whose keypad types a comma there.
bool EndsAnOctet(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Period || event.key() == Qt::Key_Space || event.text() == ".") return true;
  return event.modifiers().testFlag(Qt::KeypadModifier) && (event.key() == Qt::Key_Comma || event.text() == ",");
}

// A modifier or a dead key pressed alone: a key that changes what the next key types, not the text.
bool TypesNothingAlone(const QKeyEvent& event) {
  static constexpr Qt::Key kModifierKeys[] = {
      Qt::Key_Shift,    Qt::Key_Control, Qt::Key_Meta,        Qt::Key_Alt,      Qt::Key_AltGr,
      Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_ScrollLock,  Qt::Key_Super_L,  Qt::Key_Super_R,
      Qt::Key_Hyper_L,  Qt::Key_Hyper_R, Qt::Key_Mode_switch, Qt::Key_Multi_key};
  const int key = event.key();
  if (std::find(std::begin(kModifierKeys), std::end(kModifierKeys), key) != std::end(kModifierKeys)) return true;
  return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay && event.text().isEmpty();
}

// A box of the address control. It hands the caret on at its third digit, and at "." when it holds
// a number, unless the caret has just been handed to it; Backspace and the arrow keys cross to the
// neighbour at the box's ends. A pasted dotted address goes to the whole control.
class OctetBox : public QLineEdit {
 public:
  OctetBox(QWidget* parent, std::function<void(const QString&)> pasteAddress)
      : QLineEdit(parent), pasteAddress_(std::move(pasteAddress)) {
    // The validator, not a maximum length, bounds the box, so that a dropped or pasted text that does
    // not fit is refused whole rather than cut.
    setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this));
    gui::TakeKeysWithoutInputMethod(*this);
  }
  OctetBox* next = nullptr;
  OctetBox* previous = nullptr;

  // Takes the caret from the box before it: its text selected, so typing replaces it.
  void receiveAdvance() {
    setFocus();
    selectAll();
    justAdvanced_ = true;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste)) {
      justAdvanced_ = false;
      pasteText(QGuiApplication::clipboard()->text());
      return;
    }
    if (EndsAnOctet(*event)) {
      const bool advanced = std::exchange(justAdvanced_, false);
      if (!advanced && next && !text().isEmpty()) next->receiveAdvance();
      return;
    }
    // A key that types nothing (a layout's Shift around "." or a digit, a lone AltGr) is not the
    // user's next step, so a "." after it still counts as following the automatic move.
    if (!TypesNothingAlone(*event)) justAdvanced_ = false;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool atStart = !hasSelectedText() && cursorPosition() == 0;
    const bool atEnd = !hasSelectedText() && cursorPosition() == text().size();
    if (plain && previous && atStart && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Left)) {
      previous->setFocus();
      previous->deselect();
      previous->end(false);
      return;
    }
    if (plain && next && atEnd && event->key() == Qt::Key_Right) {
      next->setFocus();
      next->deselect();
      next->home(false);
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    justAdvanced_ = false;
    QLineEdit::focusOutEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste goes where Ctrl+V goes. It is found by the slot it calls, which neither the
    // menu's language nor the names Qt gives (or does not give) its actions change.
    for (QAction* action : menu->actions()) {
      const bool callsPaste = disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
                              disconnect(action, &QAction::triggered, this, &QLineEdit::paste);
      if (callsPaste)
        connect(action, &QAction::triggered, this, [this] { pasteText(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(event->globalPos());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
      pasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }

 private:
  // A dotted address fills the control; digits that keep the box within three are inserted as typed
  // ones would be; anything else is refused and nothing changes.
  void pasteText(const QString& pasted) {
    if (isReadOnly()) return;
    if (ParseDottedAddress(pasted.toStdString())) {
      pasteAddress_(pasted);
      return;
    }
    const QString result = text().left(hasSelectedText() ? selectionStart() : cursorPosition()) + pasted +
                           text().mid(hasSelectedText() ? selectionEnd() : cursorPosition());
    int pos = 0;
    QString checked = result;
    if (pasted.isEmpty() || validator()->validate(checked, pos) != QValidator::Acceptable) return;
    insert(pasted);
  }

  std::function<void(const QString&)> pasteAddress_;
  bool justAdvanced_ = false;
};

}  // namespace

Ipv4Edit::Ipv4Edit(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  OctetBox* previous = nullptr;
  for (std::size_t i = 0; i < octets_.size(); ++i) {
    auto* box = new OctetBox(this, [this](const QString& pasted) { pasteAddress(pasted); });
    box->setObjectName(QString("octet%1").arg(i));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance("0000") + 10);
    if (previous) {
      previous->next = box;
      box->previous = previous;
      row->addWidget(new QLabel(".", this));
    }
    row->addWidget(box);
    connect(box, &QLineEdit::textEdited, this, [this, box] {
      edited_ = true;
      if (box->text().size() == kOctetDigits && box->cursorPosition() == kOctetDigits && box->next)
        box->next->receiveAdvance();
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

void Ipv4Edit::pasteAddress(const QString& pasted) {
  const std::optional<std::uint32_t> address = ParseDottedAddress(pasted.toStdString());
  if (!address) return;
  for (std::size_t i = 0; i < octets_.size(); ++i)
    octets_[i]->setText(QString::number(*address >> (8 * (3 - i)) & 0xFF));
  edited_ = true;
  QLineEdit* last = octets_.back();
  last->setFocus();
  last->end(false);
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
