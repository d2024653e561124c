#include "sysdlg/controls/device_text.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

#include "gui/device_text.h"

namespace tavix::sysdlg {
namespace {

// Takes what fits of a typed or pasted text: the inserted part is cut at the last whole character
// whose bytes still fit; a change that keeps nothing of it, or finds no room, is refused.
class ByteLimit : public QValidator {
 public:
  ByteLimit(int maxBytes, QLineEdit& edit) : QValidator(&edit), edit_(edit), maxBytes_(maxBytes) {
    QObject::connect(&edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text; });
  }
  State validate(QString& input, int& pos) const override {
    // setText() clears the edit's undo history before it validates: a text the program set (what the
    // device sent) stays whole; only the user's edits leave something to undo.
    if (input.toUtf8().size() <= maxBytes_ || !edit_.isUndoAvailable()) return Acceptable;
    // The part that differs from the text before the change is what was typed or pasted.
    const qsizetype shorter = std::min(input.size(), before_.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == before_[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && input[input.size() - 1 - tail] == before_[before_.size() - 1 - tail]) ++tail;
    const QString kept = input.left(head) + input.right(tail);
    qsizetype room = maxBytes_ - kept.toUtf8().size();
    const QString inserted = input.mid(head, input.size() - head - tail);
    qsizetype fits = 0;
    while (fits < inserted.size()) {
      const qsizetype step = inserted[fits].isHighSurrogate() && fits + 1 < inserted.size() ? 2 : 1;
      const qsizetype bytes = inserted.mid(fits, step).toUtf8().size();
      if (bytes > room) break;
      room -= bytes;
      fits += step;
    }
    const QString result = input.left(head) + inserted.left(fits) + input.right(tail);
    // A change that still does not fit passes only when it shortens a text that was already too
    // long, so a device text over the limit can be cut down key by key.
    const bool fitsNow = room >= 0 && (fits > 0 || inserted.isEmpty());
    if (!fitsNow && result.toUtf8().size() >= before_.toUtf8().size()) return Invalid;
    input = result;
    pos = static_cast<int>(head + fits);
    return Acceptable;
  }

 private:
  const QLineEdit& edit_;
  int maxBytes_;
  QString before_;
};

}  // namespace

QString ShowDeviceText(std::string_view bytes) { return tavix::gui::DeviceText(bytes); }

std::string DeviceTextBytes(const QString& shown, std::string_view original) {
  if (shown == ShowDeviceText(original)) return std::string(original);
  return shown.toUtf8().toStdString();
}

// Only the validator limits: it judges what is typed, while a maximum length would also cut the
// text the device sent when the page shows it.
void LimitDeviceText(QLineEdit& edit, int maxBytes) {
  edit.setValidator(new ByteLimit(maxBytes, edit));
}

}  // namespace tavix::sysdlg
