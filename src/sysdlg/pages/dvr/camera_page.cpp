/*
 * The DVR page of a recorder: a list of channels with their title, picture values and switches,
 * edited through CCameraEditDlg. load reads each channel of the product from the section set into
 * the record and adds its row. An accepted edit updates the record, raises the flag of the section
 * it changed, redraws the row and writes changed fields straight into the sections. So save does
 * nothing, and StoreCamera only has to send the flagged sections.
 */
#include "sysdlg/pages/dvr/camera_page.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/kernel_object.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/pages/dvr/camera_edit_dlg.h"
#include "sysdlg/pages/dvr/camera_rules.h"
#include "sysdlg/pages/dvr/channel_list.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

// Message shown for Edit with no row selected.
constexpr unsigned kNoItemText = 4046;
// Pairs of string id and width. Id 0 makes the "NO." column in MakeChannelList.
constexpr ListColumn kColumns[] = {{0, 35},    {8560, 65}, {8561, 35}, {8562, 35},
                                   {8563, 35}, {8564, 35}, {8565, 40}, {8566, 40}};

}  // namespace

CameraPage::CameraPage(CameraRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Camera).templateId));
  auto* column = new QVBoxLayout(this);
  Compact(column);
  list_ = MakeChannelList(1425, kColumns);
  column->addWidget(list_, 1);
  auto* edit = Named(new QPushButton("Edit"), 1068);
  column->addWidget(edit, 0, Qt::AlignRight);
  // true: a double click with no row selected also shows the message.
  ConnectRowEditing(*list_, *edit, true, [this](int row) { EditRow(row); },
                    [this] { context_.device.ShowMessage(kNoItemText); });
}

void CameraPage::load() {
  const SectionSet& sections = context_.sections;
  // The row count comes from the product: 16, 8 or 4. An unknown product loads no rows, and the
  // record's other rows keep their defaults.
  const int rows = RecorderChannelCount(context_.app.str_ProductID.get());
  for (int ch = 0; ch < rows; ++ch) {
    CameraRow& row = record_.rows[ch];
    // Fields the sections lack read as an empty title and 0.
    row.title = sections.text(LiveTitle, ch).value_or("");
    auto byte = [&sections, ch](ts::FieldId field) { return static_cast<BYTE>(sections.number(field, ch).value_or(0)); };
    row.brightness = byte(LiveBrightness);
    row.contrast = byte(LiveContrast);
    row.saturation = byte(LiveSaturation);
    row.hue = byte(LiveHue);
    // A switch stored as neither 0 nor 1 reads as off; it is rewritten only when the user turns it on.
    row.covert = byte(LiveCovert);
    row.record = byte(RecChannel);
    // Items are added in channel order, so an item's index is its channel.
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{ChannelNumberText(ch)}));
    ShowRow(ch);
  }
}

void CameraPage::EditRow(int row) {
  // The record holds 16 rows, so any other index is ignored.
  if (row < 0 || row >= kCameraChannels) return;
  CCameraEditDlg editor(row, record_.rows[row], this);
  // Cancel or close leaves the row and the flags untouched.
  if (context_.sheet.RunModal(editor) != QDialog::Accepted) return;
  const CameraChange change = ApplyCameraChoice(record_.rows[row], editor.choice());
  record_.liveModified |= change.live;
  record_.recordModified |= change.record;
  // The flags are cumulative over the page. A row is left alone only while no edit so far changed
  // anything.
  if (!record_.liveModified && !record_.recordModified) return;
  ShowRow(row);
  WriteRow(row);
}

void CameraPage::ShowRow(int row) {
  const std::array<QString, 7> texts = CameraRowTexts(record_.rows[row]);
  QTreeWidgetItem* item = list_->topLevelItem(row);
  // Column 0 keeps the channel number, and texts fill columns 1-7.
  for (int column = 0; column < 7; ++column) item->setText(column + 1, texts[column]);
}

void CameraPage::WriteRow(int row) {
  SectionSet& sections = context_.sections;
  const CameraRow& values = record_.rows[row];
  // Only values that differ are written, so bytes the user did not change stay as the device sent them.
  if (sections.text(LiveTitle, row) != values.title) sections.setText(LiveTitle, values.title, row);
  const std::pair<ts::FieldId, BYTE> numbers[] = {
      {LiveBrightness, values.brightness}, {LiveContrast, values.contrast}, {LiveSaturation, values.saturation},
      {LiveHue, values.hue},               {LiveCovert, values.covert},     {RecChannel, values.record}};
  for (const auto& [field, value] : numbers)
    if (sections.number(field, row) != value) sections.setNumber(field, value, row);
}

const PageRegistration kCameraPage{PageNumber::Camera, MakePageParts<CameraRecord, CameraPage, &StoreCamera>()};

}  // namespace tavix::sysdlg
