#include "sysdlg/device_text.h"

#include <QLineEdit>
#include <QValidator>

#include <utility>

#include "gui/device_text.h"

namespace tavix::sysdlg {
namespace {

int Utf8Size(const QString& text) { return static_cast<int>(text.toUtf8().size()); }

// What the user typed or pasted into a change from `before` to `after`: the part of `after` between
// what both keep at their start and at their end.
std::pair<int, int> InsertedPart(const QString& before, const QString& after) {
  int start = 0;
  while (start < before.size() && start < after.size() && before[start] == after[start]) ++start;
  int end = after.size();
  for (int kept = before.size(); end > start && kept > start && before[kept - 1] == after[end - 1]; --kept) --end;
  return {start, end};
}

class ByteLimit : public QValidator {
 public:
  ByteLimit(int maxBytes, QLineEdit& edit) : QValidator(&edit), maxBytes_(maxBytes), edit_(edit) {}

  // A text set by the program passes as it is. What the user types or pastes that does not fit is cut
  // at its last whole character that fits, and the text around it stays; a change that cannot fit
  // even so is refused, unless it shortens a text that was already too long.
  State validate(QString& input, int& caret) const override {
    if (!edit_.isModified() || Utf8Size(input) <= maxBytes_) return accept(input);
    auto [start, end] = InsertedPart(last_, input);
    while (end > start && Utf8Size(input) > maxBytes_) {
      const bool pair = end - start >= 2 && input[end - 1].isLowSurrogate() && input[end - 2].isHighSurrogate();
      const int width = pair ? 2 : 1;
      input.remove(end - width, width);
      end -= width;
    }
    if (Utf8Size(input) <= maxBytes_ || Utf8Size(input) < Utf8Size(last_)) {
      caret = end;
      return accept(input);
    }
    return Invalid;
  }

 private:
  State accept(const QString& input) const {
    last_ = input;
    return Acceptable;
  }

  int maxBytes_;
  QLineEdit& edit_;
  mutable QString last_;
};

}  // namespace

QString ShowDeviceText(std::string_view bytes) { return tavix::gui::DeviceText(bytes); }

std::string DeviceTextBytes(const QString& shown, std::string_view original) {
  if (shown == ShowDeviceText(original)) return std::string(original);
  return shown.toUtf8().toStdString();
}

void LimitDeviceText(QLineEdit& edit, int maxBytes) {
  edit.setMaxLength(maxBytes);
  edit.setValidator(new ByteLimit(maxBytes, edit));
}

}  // namespace tavix::sysdlg
