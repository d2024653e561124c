/*
 * Builds the one-field address dialog and checks its result on OK. The edit is limited as it is
 * typed and reports refusals in a message box. accept compares the text with how the original
 * bytes display and passes an unchanged address straight through. Otherwise it converts the text
 * to bytes, builds the stored form, and refuses when that form is over 47 bytes.
 */
#include "sysdlg/pages/network/mail_account_edit_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/message_box_service.h"
#include "sections/alarm_address.h"
#include "sysdlg/controls/device_text.h"

namespace tavix::sysdlg {
namespace {

// There are two limits: 63 bytes for the address as typed, and 47 for its stored form, which wraps
// it with the name.
constexpr int kAddressLimit = 63;
constexpr std::size_t kStoredLimit = 47;

}  // namespace

CMailAccountEditDlg::CMailAccountEditDlg(const QString& label, std::string_view address, QWidget* parent)
    : QDialog(parent), original_(address) {
  setObjectName("270");
  setWindowTitle("Mail Account Edit");
  auto* grid = new QGridLayout(this);
  auto* caption = new QLabel(label);
  caption->setObjectName("1274");
  caption->setTextFormat(Qt::PlainText);
  edit_ = new QLineEdit;
  edit_->setObjectName("1040");
  LimitDeviceText(
      *edit_, {kAddressLimit, "Mail Account", [this](const QString& text) { tavix::gui::showMessageBox(this, text); }});
  ShowDeviceText(*edit_, address);
  // Sized to about forty 'm' characters of the edit's own font.
  edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QString(40, 'm')));
  grid->addWidget(caption, 0, 0);
  grid->addWidget(edit_, 0, 1);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  ok->setObjectName("1");
  ok->setDefault(true);
  buttons->addButton("CANCEL", QDialogButtonBox::RejectRole)->setObjectName("2");
  grid->addWidget(buttons, 1, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString CMailAccountEditDlg::address() const { return edit_->text(); }

std::string CMailAccountEditDlg::addressBytes() const { return DeviceTextBytes(edit_->text(), original_); }

void CMailAccountEditDlg::accept() {
  // An address that came in and is confirmed as it was goes back as its bytes; only a changed one must fit.
  if (edit_->text() == ShowDeviceText(original_)) {
    QDialog::accept();
    return;
  }
  const std::string stored = tavix::sections::StoredAlarmAddress(addressBytes());
  if (stored.size() > kStoredLimit) {
    tavix::gui::showMessageBox(this, QString("The address is too long for the device: its stored form "
                                             "\"name <address>\" may hold at most %1 bytes, and a letter "
                                             "outside ASCII takes two or more.")
                                         .arg(kStoredLimit));
    // Returning without QDialog::accept keeps the dialog open with the text, so it can be
    // shortened.
    return;
  }
  QDialog::accept();
}

}  // namespace tavix::sysdlg
