#include "sysdlg/controls/device_text.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <utility>

#include "gui/device_text.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/sheet/page_contract.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kTooLongText = 4131;
constexpr unsigned kUnheldLetterText = 4132;
constexpr unsigned kTooManyBytesText = 4133;

bool ValidUtf8(std::string_view bytes) { return ShowDeviceText(bytes).toUtf8().toStdString() == bytes; }

// Judges each change by the bytes its result is stored as, and refuses one that does not fit or
// that has a letter the text's encoding cannot hold, whole: nothing typed or pasted is ever cut.
class ByteLimit : public QValidator {
 public:
  ByteLimit(QLineEdit& edit, TypedTextRules rules) : QValidator(&edit), edit_(edit), rules_(std::move(rules)) {
    QObject::connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
    QObject::connect(&edit, &QLineEdit::inputRejected, this, &ByteLimit::refuseLater);
  }
  void setOriginal(std::string_view bytes) { original_ = bytes; }
  std::size_t stored(const QString& text) const { return DeviceTextBytes(text, original_).size(); }
  bool fits(const QString& text) const { return stored(text) <= static_cast<std::size_t>(rules_.maxBytes); }
  // The message that refuses writing the text to the field; empty when it may be written: unchanged,
  // or held by its encoding within the limit.
  QString refusal(const QString& text) const {
    if (text == ShowDeviceText(original_)) return {};
    if (!DeviceTextHolds(text, original_)) return UnheldLetterText(rules_.field);
    return fits(text) ? QString() : tooLongText(text);
  }

  State validate(QString& input, int& pos) const override {
    // setText() clears the edit's undo history before it validates: a text the program set (what the
    // device sent) stays whole; only the user's edits leave something to undo.
    if (!edit_.isUndoAvailable()) return Acceptable;
    // The part that differs from the text before the change is what was typed or pasted.
    const qsizetype shorter = std::min(input.size(), before_.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == before_[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && input[input.size() - 1 - tail] == before_[before_.size() - 1 - tail]) ++tail;
    QString inserted = input.mid(head, input.size() - head - tail);
    if (rules_.filter && !inserted.isEmpty()) {
      inserted = rules_.filter(inserted);
      // A key the field takes nothing of does nothing, not even to the selection it was typed over.
      if (inserted.isEmpty()) return refuse(Refusal::Dropped);
      input = input.left(head) + inserted + input.right(tail);
      pos = static_cast<int>(head + inserted.size());
    }
    if (!DeviceTextHolds(input, original_)) return refuse(Refusal::UnheldLetter);
    if (fits(input)) return Acceptable;
    // Only a deletion may shorten a device text that is already too long.
    if (inserted.isEmpty() && stored(input) < stored(before_)) return Acceptable;
    return refuse(oneBytePerLetter(input) ? Refusal::TooLong : Refusal::TooManyBytes);
  }

 private:
  enum class Refusal { TooLong, TooManyBytes, UnheldLetter, Dropped };

  bool oneBytePerLetter(const QString& text) const { return stored(text) == static_cast<std::size_t>(text.size()); }

  State refuse(Refusal why) const {
    refusal_ = why;
    return Invalid;
  }
  // A field's own message counts letters, which is what the device counts only while each letter is a byte.
  QString tooLongText(Refusal why) const {
    if (rules_.tooLong.isEmpty()) return TooLongText(rules_.field);
    return why == Refusal::TooManyBytes ? TooManyBytesText(rules_.field) : rules_.tooLong;
  }
  QString tooLongText(const QString& text) const {
    return tooLongText(oneBytePerLetter(text) ? Refusal::TooLong : Refusal::TooManyBytes);
  }

  // The edit undoes the refused change once the validator has answered; the message waits until the
  // key (or paste, or drop) has been handled, and one box answers a burst of refused keys.
  void refuseLater() {
    const Refusal why = std::exchange(refusal_, Refusal::TooLong);
    if (why == Refusal::Dropped || messagePending_ || !rules_.refuse) return;
    const QString text = why == Refusal::UnheldLetter ? UnheldLetterText(rules_.field) : tooLongText(why);
    messagePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, text] {
          messagePending_ = false;
          rules_.refuse(text);
        },
        Qt::QueuedConnection);
  }

  const QLineEdit& edit_;
  TypedTextRules rules_;
  QString before_;
  std::string original_;
  mutable Refusal refusal_ = Refusal::TooLong;
  bool messagePending_ = false;
};

}  // namespace

QString ShowDeviceText(std::string_view bytes) { return tavix::gui::DeviceText(bytes); }

bool DeviceTextHolds(const QString& shown, std::string_view original) {
  if (shown.contains(QChar(0))) return false;
  if (ValidUtf8(original)) return true;
  return std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

std::string DeviceTextBytes(const QString& shown, std::string_view original) {
  if (shown == ShowDeviceText(original)) return std::string(original);
  return ValidUtf8(original) ? shown.toUtf8().toStdString() : shown.toLatin1().toStdString();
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
// text the device sent when the page shows it, and would cut a paste instead of refusing it.
void LimitDeviceText(QLineEdit& edit, TypedTextRules rules) {
  edit.setValidator(new ByteLimit(edit, std::move(rules)));
}

void LimitDeviceText(QLineEdit& edit, int maxBytes, const char* field, SheetDevice& device) {
  LimitDeviceText(edit, {maxBytes, field, [&device](const QString& text) { device.ShowText(text); }});
}

void ShowDeviceText(QLineEdit& edit, std::string_view bytes) {
  if (auto* limit = const_cast<ByteLimit*>(dynamic_cast<const ByteLimit*>(edit.validator())))
    limit->setOriginal(bytes);
  edit.setText(ShowDeviceText(bytes));
}

unsigned RefuseUnfitDeviceText(std::initializer_list<std::pair<const QLineEdit*, const char*>> fields,
                               SheetDevice& device) {
  for (const auto& [edit, name] : fields) {
    const auto* limit = dynamic_cast<const ByteLimit*>(edit->validator());
    if (!limit || !edit->isEnabled()) continue;
    const QString refusal = limit->refusal(edit->text());
    if (refusal.isEmpty()) continue;
    device.ShowText(refusal);
    return ConfigPage::kRefusalShown;
  }
  return 0;
}

QString TooLongText(const char* field) { return StringText(kTooLongText) + "\n" + QString::fromUtf8(field); }

QString UnheldLetterText(const char* field) { return StringText(kUnheldLetterText) + "\n" + QString::fromUtf8(field); }

QString TooManyBytesText(const char* field) { return StringText(kTooManyBytesText) + "\n" + QString::fromUtf8(field); }

}  // namespace tavix::sysdlg
