/*
 * Shows one Detection row per channel the recorder model lists and edits each row in
 * CDetectionEditDlg. load() reads each channel's values and motion grid from the section set into
 * record_ and fills the list. An accepted edit applies the choice to the row and raises the live
 * or alarm flag. It then redraws the row and writes its changed fields and grid back into the
 * sections, ready for StoreDetection.
 */
#include "sysdlg/pages/dvr/detection_page.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/kernel_object.h"
#include "net/device_model.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/pages/dvr/channel_list.h"
#include "sysdlg/pages/dvr/detection_edit_dlg.h"
#include "sysdlg/pages/dvr/detection_rules.h"
#include "sysdlg/sheet/page_rows.h"
#include "sysdlg/sheet/section_set.h"

namespace ts = tavix::sections;
using enum tavix::sections::FieldId;

namespace tavix::sysdlg {
namespace {

constexpr unsigned kDetectionNoItemText = 4046;
// The capability bit that switches the polarity texts to N.O./N.C.
constexpr DWORD kNormallyOpenCapability = 0x80;
// Column 0 uses string id 0, the "NO." header, 35 wide. The six columns after it match the six
// texts from DetectionRowTexts.
constexpr ListColumn kDetectionColumns[] = {{0, 35}, {8550, 60}, {8552, 35}, {8553, 35}, {8554, 35}, {8555, 35}, {8556, 60}};

}  // namespace

DetectionPage::DetectionPage(DetectionRecord& record, const PageContext& context, QWidget* parent)
    : ConfigPage(parent), record_(record), context_(context) {
  setObjectName(QString::number(RowOf(PageNumber::Detection).templateId));
  auto* column = new QVBoxLayout(this);
  Compact(column);
  list_ = MakeChannelList(1413, kDetectionColumns);
  column->addWidget(list_, 1);
  auto* edit = Named(new QPushButton("Edit"), 1068);
  column->addWidget(edit, 0, Qt::AlignRight);
  ConnectRowEditing(*list_, *edit, false, [this](int row) { EditRow(row); },
                    [this] { context_.device.ShowMessage(kDetectionNoItemText); });
}

void DetectionPage::load() {
  const SectionSet& sections = context_.sections;
  normallyOpen_ = HasCapability(context_.app.dw_Capability, kNormallyOpenCapability) != 0;
  // 16, 8 or 4 rows by model. Any other product gives none, which leaves the list empty and
  // record_ untouched.
  const int rows = RecorderChannelCount(context_.app.str_ProductID.get());
  for (int ch = 0; ch < rows; ++ch) {
    DetectionRow& row = record_.rows[ch];
    // A field the sections lack reads as 0.
    auto byte = [&sections, ch](ts::FieldId field) { return static_cast<BYTE>(sections.number(field, ch).value_or(0)); };
    row.detect = byte(LiveMotionDetect);
    row.ls = byte(LiveDetectLs);
    row.ss = byte(LiveDetectSs);
    row.ts = byte(LiveDetectTs);
    row.re = byte(LiveDetectRe);
    // A stored polarity above 2 reads as "OFF" and stays as stored unless the user picks another.
    row.polarity = byte(AlarmInput);
    // A grid that cannot be read keeps the row's current area.
    row.area = ts::ReadMotionGrid(sections.bytes(ts::SectionId::DvrLive), sections.device(), ch).value_or(row.area);
    // The item starts with only its number. ShowRow then fills columns 1 to 6.
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{ChannelNumberText(ch)}));
    ShowRow(ch);
  }
}

void DetectionPage::EditRow(int row) {
  if (row < 0 || row >= kDetectionChannels) return;
  // The channel is brought onto the live stream before the editor opens, so Setup can show its
  // picture.
  context_.device.ShowChannel(row);
  CDetectionEditDlg editor(context_.app, row, record_.rows[row], normallyOpen_, this);
  // Cancel leaves the row and both flags untouched.
  if (context_.sheet.RunModal(editor) != QDialog::Accepted) return;
  const DetectionChange change = ApplyDetectionChoice(record_.rows[row], editor.choice());
  // The flags only ever rise. Once either is set, a later accepted edit with no change still
  // redraws and rewrites its row.
  record_.liveModified |= change.live;
  record_.alarmModified |= change.alarm;
  if (!record_.liveModified && !record_.alarmModified) return;
  ShowRow(row);
  WriteRow(row);
}

void DetectionPage::ShowRow(int row) {
  const std::array<QString, 6> texts = DetectionRowTexts(record_.rows[row], normallyOpen_);
  QTreeWidgetItem* item = list_->topLevelItem(row);
  for (int column = 0; column < 6; ++column) item->setText(column + 1, texts[column]);
}

void DetectionPage::WriteRow(int row) {
  SectionSet& sections = context_.sections;
  const DetectionRow& values = record_.rows[row];
  // Only values that differ are written, so bytes the user did not change stay as the device sent them.
  const std::pair<ts::FieldId, BYTE> numbers[] = {{LiveMotionDetect, values.detect}, {LiveDetectLs, values.ls},
                                                  {LiveDetectSs, values.ss},         {LiveDetectTs, values.ts},
                                                  {LiveDetectRe, values.re},         {AlarmInput, values.polarity}};
  // A field the sections lack compares unequal to any value, so it is written.
  for (const auto& [field, value] : numbers)
    if (sections.number(field, row) != value) sections.setNumber(field, value, row);
  const std::span<BYTE> live = sections.bytes(ts::SectionId::DvrLive);
  // The grid is rewritten only when the stored one differs, or cannot be read.
  if (ts::ReadMotionGrid(live, sections.device(), row) != values.area)
    ts::WriteMotionGrid(live, sections.device(), row, values.area);
}

const PageRegistration kDetectionPage{PageNumber::Detection,
                                      MakePageParts<DetectionRecord, DetectionPage, &StoreDetection>()};

}  // namespace tavix::sysdlg
