/*
 * Reads all 16 RS-485 channels from the section set into record_, but lists only as many rows as
 * the recorder model has. Edits go through CDeviceEditDlg. An accepted change sets
 * record_.modified and redraws the row, and StoreDevice later sends all 16 channels.
 */
#include "sysdlg/pages/dvr/device_page.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/kernel_object.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/pages/dvr/channel_list.h"
#include "sysdlg/pages/dvr/device_edit_dlg.h"
#include "sysdlg/pages/dvr/device_rules.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/section_set.h"

using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

// Shown when Edit is pressed with no selection. A double click with no selection stays silent.
constexpr unsigned kDeviceNoItemText = 4046;
constexpr ListColumn kDeviceColumns[] = {{0, 40}, {8540, 70}, {8541, 30}, {8542, 80}, {8543, 60}};

}  // namespace

DevicePage::DevicePage(DeviceRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Device).templateId));
  auto* column = new QVBoxLayout(this);
  Compact(column);
  list_ = MakeChannelList(1404, kDeviceColumns);
  column->addWidget(list_, 1);
  auto* edit = Named(new QPushButton("Edit"), 1119);
  column->addWidget(edit, 0, Qt::AlignRight);
  ConnectRowEditing(*list_, *edit, false, [this](int row) { EditRow(row); },
                    [this] { context_.device.ShowMessage(kDeviceNoItemText); });
}

void DevicePage::load() {
  const SectionSet& sections = context_.sections;
  // All 16 channels are read, even those the model does not list, so they are sent back unchanged.
  // A missing field reads as 0.
  for (int ch = 0; ch < kBusChannels; ++ch) {
    BusDevice& device = record_.channels[ch];
    device.type = static_cast<BYTE>(sections.number(Rs485Device, ch).value_or(0));
    device.id = static_cast<BYTE>(sections.number(Rs485BusId, ch).value_or(0));
    device.protocol = static_cast<BYTE>(sections.number(Rs485Protocol, ch).value_or(0));
    device.baudRate = static_cast<DWORD>(sections.number(Rs485BaudRate, ch).value_or(0));
  }
  const int rows = RecorderChannelCount(context_.app.str_ProductID.get());
  for (int row = 0; row < rows; ++row) {
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{ChannelNumberText(row)}));
    ShowRow(row);
  }
}

void DevicePage::EditRow(int row) {
  // A row outside the 16 channels opens no editor.
  if (row < 0 || row >= kBusChannels) return;
  CDeviceEditDlg editor(row, record_.channels[row], this);
  if (context_.sheet.RunModal(editor) != QDialog::Accepted) return;
  // modified only rises, so one changed edit keeps it set for the rest of the page's life.
  if (ApplyBusDeviceChoice(record_.channels[row], editor.choice())) record_.modified = true;
  // Once modified is set, every accepted edit redraws its row, even when that edit changed
  // nothing.
  if (record_.modified) ShowRow(row);
}

void DevicePage::ShowRow(int row) {
  const std::array<QString, 4> texts = BusDeviceTexts(record_.channels[row]);
  QTreeWidgetItem* item = list_->topLevelItem(row);
  for (int column = 0; column < 4; ++column) item->setText(column + 1, texts[column]);
}

// Ties the Device page number to its record, page and StoreDevice sender.
const PageRegistration kDevicePage{PageNumber::Device, MakePageParts<DeviceRecord, DevicePage, &StoreDevice>()};

}  // namespace tavix::sysdlg
