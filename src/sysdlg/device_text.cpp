#include "sysdlg/device_text.h"

#include <QLineEdit>
#include <QValidator>

#include "gui/device_text.h"

namespace tavix::sysdlg {
namespace {

class ByteLimit : public QValidator {
 public:
  ByteLimit(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}
  State validate(QString& input, int&) const override {
    return input.toUtf8().size() <= maxBytes_ ? Acceptable : Invalid;
  }

 private:
  int maxBytes_;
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
  edit.setValidator(new ByteLimit(maxBytes, &edit));
}

}  // namespace tavix::sysdlg
