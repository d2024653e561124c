#include "sysdlg/controls/device_text.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

#include "gui/device_text.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kTooLongText = 4131;

bool ValidUtf8(std::string_view bytes) { return ShowDeviceText(bytes).toUtf8().toStdString() == bytes; }

// Judges each change by the bytes its result is stored as. What was typed or pasted goes in as far
// as its whole characters fit; a change none of whose typed part fits is refused whole.
class ByteLimit : public QValidator {
 public:
  ByteLimit(int maxBytes, QLineEdit& edit) : QValidator(&edit), edit_(edit), maxBytes_(maxBytes) {
    QObject::connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }
  void setOriginal(std::string_view bytes) { original_ = bytes; }
  std::size_t stored(const QString& text) const { return DeviceTextBytes(text, original_).size(); }
  // Whether the text can be written to the field: unchanged, or stored within the limit.
  bool storable(const QString& text) const {
    return text == ShowDeviceText(original_) ||
           (stored(text) <= static_cast<std::size_t>(maxBytes_) && !text.contains(QChar(0)));
  }

  State validate(QString& input, int& pos) const override {
    // setText() clears the edit's undo history before it validates: a text the program set (what the
    // device sent) stays whole; only the user's edits leave something to undo.
    if (!edit_.isUndoAvailable()) return Acceptable;
    if (input.contains(QChar(0))) return Invalid;
    if (stored(input) <= static_cast<std::size_t>(maxBytes_)) return Acceptable;
    // The part that differs from the text before the change is what was typed or pasted.
    const qsizetype shorter = std::min(input.size(), before_.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == before_[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && input[input.size() - 1 - tail] == before_[before_.size() - 1 - tail]) ++tail;
    const QString inserted = input.mid(head, input.size() - head - tail);
    // Only a deletion may shorten a device text that is already too long.
    if (inserted.isEmpty()) return stored(input) < stored(before_) ? Acceptable : Invalid;
    // More characters never take fewer bytes, and no more than the limit's bytes can fit.
    qsizetype fits = 0;
    const qsizetype most = std::min<qsizetype>(inserted.size(), maxBytes_ + 1);
    for (qsizetype count = 1; count <= most; ++count) {
      if (count < inserted.size() && inserted[count - 1].isHighSurrogate()) continue;
      if (stored(input.left(head) + inserted.left(count) + input.right(tail)) > static_cast<std::size_t>(maxBytes_))
        break;
      fits = count;
    }
    if (fits == 0) return Invalid;
    input = input.left(head) + inserted.left(fits) + input.right(tail);
    pos = static_cast<int>(head + fits);
    return Acceptable;
  }

 private:
  const QLineEdit& edit_;
  int maxBytes_;
  QString before_;
  std::string original_;
};

}  // namespace

QString ShowDeviceText(std::string_view bytes) { return tavix::gui::DeviceText(bytes); }

std::string DeviceTextBytes(const QString& shown, std::string_view original) {
  if (shown == ShowDeviceText(original)) return std::string(original);
  const bool latin1 = !ValidUtf8(original) &&
                      std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() <= 0xFF; });
  return latin1 ? shown.toLatin1().toStdString() : shown.toUtf8().toStdString();
}

std::string CutDeviceText(std::string_view bytes, std::size_t maxBytes) {
  if (bytes.size() <= maxBytes || !ValidUtf8(bytes))
    return std::string(bytes.substr(0, std::min(bytes.size(), maxBytes)));
  // A UTF-8 continuation byte (10xxxxxx) never starts a character.
  std::size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return std::string(bytes.substr(0, end));
}

// Only the validator limits: it judges what is typed, while a maximum length would also cut the
// text the device sent when the page shows it.
void LimitDeviceText(QLineEdit& edit, int maxBytes) { edit.setValidator(new ByteLimit(maxBytes, edit)); }

void ShowDeviceText(QLineEdit& edit, std::string_view bytes) {
  if (auto* limit = const_cast<ByteLimit*>(dynamic_cast<const ByteLimit*>(edit.validator())))
    limit->setOriginal(bytes);
  edit.setText(ShowDeviceText(bytes));
}

unsigned RefuseUnfitDeviceText(std::initializer_list<std::pair<const QLineEdit*, const char*>> fields,
                               SheetDevice& device) {
  for (const auto& [edit, name] : fields) {
    const auto* limit = dynamic_cast<const ByteLimit*>(edit->validator());
    if (!limit || !edit->isEnabled() || limit->storable(edit->text())) continue;
    device.ShowText(TooLongText(name));
    return ConfigPage::kRefusalShown;
  }
  return 0;
}

QString TooLongText(const char* field) { return StringText(kTooLongText) + "\n" + QString::fromUtf8(field); }

}  // namespace tavix::sysdlg
