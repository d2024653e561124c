/*
 * Edits one Device channel: type, bus ID, protocol and baud rate, on one grid row. The stored
 * values seed the controls. accept() checks the ID text before closing, and choice() reads all
 * four controls back for ApplyBusDeviceChoice.
 */
#include "sysdlg/pages/dvr/device_edit_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/message_box_service.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/controls/row_editor.h"
#include "sysdlg/pages/dvr/channel_list.h"

namespace tavix::sysdlg {
namespace {

constexpr unsigned kHighestBusId = 255;
constexpr std::pair<int, const char*> kDeviceHeaders[] = {
    {1405, "NO."}, {1407, "DEVICE"}, {1408, "ID"}, {1410, "PROTOCOL"}, {1411, "RATE"}};
// Baud rate texts in list order. BusRatePosition maps the stored rate to a position in this list.
constexpr const char* kRateTexts[] = {"    2400", "    4800", "    9600", "  19200", "  38400", "  57600", "115200"};

}  // namespace

CDeviceEditDlg::CDeviceEditDlg(int row, const BusDevice& device, QWidget* parent) : QDialog(parent) {
  setObjectName("321");
  setWindowTitle("Edit");
  auto* grid = new QGridLayout(this);
  Compact(grid, 8);
  AddEditorHeaders(*grid, kDeviceHeaders);
  auto* number = Named(new QLabel(ChannelNumberText(row)), 1406);
  number->setAlignment(Qt::AlignCenter);
  grid->addWidget(number, 1, 0);
  type_ = ChoiceList(1195, {"CAMERA", "PTZ"}, device.type);
  grid->addWidget(type_, 1, 1);
  // Any number may be typed: OK refuses one above 255 with a message.
  id_ = ValueField(1040, device.id, 99999);
  grid->addWidget(id_, 1, 2);
  protocol_ = ChoiceList(1409, {"NORMAL", "P-D"}, device.protocol);
  grid->addWidget(protocol_, 1, 3);
  // Created empty and filled from kRateTexts, so the position is set only once all seven items
  // exist.
  rate_ = ChoiceList(1412, {}, -1);
  for (const char* text : kRateTexts) rate_->addItem(QString::fromLatin1(text));
  rate_->setCurrentIndex(BusRatePosition(device.baudRate));
  grid->addWidget(rate_, 1, 4);
  QPushButton* ok = OkButton();
  grid->addWidget(ok, 2, 4);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

BusDeviceChoice CDeviceEditDlg::choice() const {
  // The ID is read with toUInt. Only an accepted dialog is asked for it, and accept() has by then
  // checked that it parses and is at most 255.
  return {type_->currentIndex(), id_->text().toUInt(), protocol_->currentIndex(), rate_->currentIndex()};
}

// Text that does not parse as a number, such as an empty field, gets the first message. "300"
// parses but is above 255 and gets the second. "255" closes the dialog. In each refused case the
// dialog stays open.
void CDeviceEditDlg::accept() {
  bool ok = false;
  const unsigned id = id_->text().toUInt(&ok);
  if (!ok) {
    tavix::gui::showMessageBox(this, "Please enter the bus ID, a number from 0 to 255.");
    return;
  }
  if (id > kHighestBusId) {
    tavix::gui::showMessageBox(this, QString("The bus ID %1 is too large: it must be a number from 0 to 255.").arg(id));
    return;
  }
  QDialog::accept();
}

}  // namespace tavix::sysdlg
