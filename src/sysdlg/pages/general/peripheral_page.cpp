/*
 * Builds two pages. CPeripheralPage edits the baud rate, bus ID and model of two bus devices. Its
 * load copies the snapshot into both the record and the controls. Its save copies the controls
 * back into the record, keeping the earlier value wherever a combo has no selection or the ID text
 * does not parse. Its leaveCheck refuses to let the page be left while an ID lies outside 0 to
 * 255. CH6NPeripheral shows C_ControlD's current number and type name read-only. Both pages are
 * registered with the sheet, and only the first has a sender.
 */
#include "sysdlg/pages/general/peripheral_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/kernel_object.h"
#include "sysdlg/sheet/config_snapshot.h"
#include "sysdlg/controls/digit_filter.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/controls/page_widgets.h"

namespace tavix::sysdlg {
namespace {

// leaveCheck returns this message ID when a bus ID is refused.
constexpr unsigned kIdRangeText = 4130;
// The record stores a position in this list, not the rate itself. Position 0 is also what
// StorePeripheral writes for an out-of-range position.
constexpr const char* kBaudRates[] = {"2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr const char* kModels[] = {"CAMERA",         "1CH DVR",        "4CH DVR(FULL)", "4CH DVR(BASIC)",
                                   "4CH DMR",        "9CH DMR",        "16CH DMR",      "4CH DQR",
                                   "PTZ(NORMAL)",    "4CH MPEG2 DVR",  "PTZ(P-D)"};

// The widget IDs for one device's group box, baud combo, ID field and model combo. Entry i belongs
// to controls_[i].
struct DeviceIds {
  int group, baud, id, model;
  const char* title;
};
constexpr DeviceIds kDeviceIds[] = {{1325, 1301, 1040, 1302, "Device 1"}, {1326, 1304, 1041, 1303, "Device 2"}};

}  // namespace

CPeripheralPage::CPeripheralPage(PeripheralRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Peripheral).templateId));
  // The two devices one above the other: side by side their model names would not show whole.
  auto* column = new QVBoxLayout(this);
  Compact(column);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const DeviceIds& ids = kDeviceIds[i];
    auto* group = Named(new QGroupBox(ids.title), ids.group);
    auto* grid = new QGridLayout(group);
    Compact(grid, 8);
    Controls& c = controls_[i];
    c.baud = Named(new QComboBox, ids.baud);
    for (const char* rate : kBaudRates) c.baud->addItem(rate);
    c.id = Named(new QLineEdit, ids.id);
    // The mapping hands back the typed value unchanged, so no range limit applies while typing.
    // The 0 to 255 range is enforced only in leaveCheck.
    FilterTypedDigits(*c.id, [](std::uint32_t typed) { return typed; });
    c.model = Named(new QComboBox, ids.model);
    for (const char* model : kModels) c.model->addItem(model);
    grid->addWidget(new QLabel("Baud Rate :"), 0, 0);
    grid->addWidget(c.baud, 0, 1);
    grid->addWidget(new QLabel("ID :"), 1, 0);
    grid->addWidget(c.id, 1, 1);
    grid->addWidget(new QLabel("Model :"), 2, 0);
    grid->addWidget(c.model, 2, 1);
    // The empty third column takes any extra width, keeping the labels and controls at the left.
    grid->setColumnStretch(2, 1);
    column->addWidget(group);
  }
  column->addStretch(1);
}

void CPeripheralPage::load() {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const PeripheralSnapshot& stored = context_.snapshot.peripherals[i];
    // The record starts equal to the snapshot. StorePeripheral then sends only the fields the user
    // actually changed.
    record_.devices[i] = {stored.baudIndex, stored.modelIndex, stored.busId};
    controls_[i].baud->setCurrentIndex(stored.baudIndex);
    controls_[i].model->setCurrentIndex(stored.modelIndex);
    controls_[i].id->setText(QString::number(stored.busId));
  }
}

void CPeripheralPage::save() {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    PeripheralRecord::Device& device = record_.devices[i];
    // currentIndex is -1 when nothing is selected; in that case the record keeps the value load
    // gave it.
    if (controls_[i].baud->currentIndex() >= 0) device.baudIndex = controls_[i].baud->currentIndex();
    if (controls_[i].model->currentIndex() >= 0) device.modelIndex = controls_[i].model->currentIndex();
    bool ok = false;
    // Empty or non-numeric text fails to parse, and the previous bus ID stays in the record.
    const qlonglong id = controls_[i].id->text().toLongLong(&ok);
    if (ok) device.busId = id;
  }
}

unsigned CPeripheralPage::leaveCheck() {
  for (const Controls& c : controls_) {
    bool ok = false;
    const qlonglong id = c.id->text().toLongLong(&ok);
    // Device 1 is checked before device 2, so focus goes to the first field that fails. Empty text
    // fails as well.
    if (!ok || id < 0 || id > 255) {
      c.id->setFocus();
      return kIdRangeText;
    }
  }
  return 0;
}

const char* H6NPeripheralModelName(int type) {
  switch (type) {
    // Types 113 and 114 share a name. Any type not listed gives an empty string, so the field
    // shows blank.
    case 113:
    case 114: return "4CH NETWORK DVR (BASIC)";
    case 115: return "4CH NETWORK DVR (FULL)";
    case 118: return "9CH NETWORK DMR";
    case 119: return "16CH NETWORK DMR";
    case 132:
    case 138: return "4CH NETWORK MEPG2 DVR";
    default: return "";
  }
}

CH6NPeripheral::CH6NPeripheral(PageRecord&, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::H6NPeripheral).templateId));
  auto* grid = new QGridLayout(this);
  Compact(grid);
  auto* id = Named(new QLineEdit, 1040);
  auto* model = Named(new QLineEdit, 1041);
  id->setReadOnly(true);
  model->setReadOnly(true);
  grid->addWidget(new QLabel("ID :"), 0, 0);
  grid->addWidget(id, 0, 1);
  grid->addWidget(new QLabel("Model :"), 1, 0);
  grid->addWidget(model, 1, 1);
  grid->setRowStretch(2, 1);
}

void CH6NPeripheral::load() {
  // Both values are read from C_ControlD on every load; this page has no record of its own.
  control<QLineEdit>(1040)->setText(QString::number(context_.app.C_ControlD.GetCurrentNumber()));
  control<QLineEdit>(1041)->setText(H6NPeripheralModelName(context_.app.C_ControlD.GetCurrentType()));
}

const PageRegistration kPeripheralPage{PageNumber::Peripheral,
                                       MakePageParts<PeripheralRecord, CPeripheralPage, &StorePeripheral>()};
const PageRegistration kH6NPeripheralPage{PageNumber::H6NPeripheral, MakePageParts<PageRecord, CH6NPeripheral>()};

}  // namespace tavix::sysdlg
