/*
 * Builds the modal one-channel editor. An 8-column grid holds a header row, then the number,
 * title, four value fields and two NO/YES lists, with OK under the last column accepting. The
 * caller runs it and reads choice(), which turns the fields back into a CameraChoice. An emptied
 * value field falls back to the row the dialog opened with.
 */
#include "sysdlg/pages/dvr/camera_edit_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/message_box_service.h"
#include "sysdlg/controls/device_text.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/controls/row_editor.h"

namespace tavix::sysdlg {
namespace {

// Message shown when a title of single-byte letters would pass 6 bytes.
constexpr unsigned kTitleLimitText = 4112;
constexpr unsigned kHighestValue = 255;
// The headers are in the same order as the widget columns 0 to 7 placed below.
constexpr std::pair<int, const char*> kHeaders[] = {{1427, "NO."}, {1426, "TITLE"}, {1428, "BR"},  {1429, "CT"},
                                                    {1430, "ST"},  {1437, "HUE"},   {1440, "COV"}, {1441, "REC"}};

}  // namespace

CCameraEditDlg::CCameraEditDlg(int row, const CameraRow& values, QWidget* parent) : QDialog(parent), initial_(values) {
  setObjectName("327");
  setWindowTitle("Edit");
  auto* grid = new QGridLayout(this);
  Compact(grid, 8);
  AddEditorHeaders(*grid, kHeaders);
  // Rows are zero-based, so the number shown is one-based.
  auto* number = Named(new QLabel(QString::number(row + 1)), 1433);
  number->setAlignment(Qt::AlignCenter);
  grid->addWidget(number, 1, 0);
  title_ = Named(new QLineEdit, 1439);
  // Letters the device sent stay as they are; what is typed or pasted is filtered, and a change that
  // does not fit the 6 bytes is refused whole, with 4112 where letters and bytes count the same.
  LimitDeviceText(*title_,
                  {kCameraTitleLength, "Title", [this](const QString& text) { tavix::gui::showMessageBox(this, text); },
                   &FilterCameraTitle, StringText(kTitleLimitText)});
  ShowDeviceText(*title_, values.title);
  // Wide enough for six capitals plus a margin.
  title_->setMinimumWidth(title_->fontMetrics().horizontalAdvance("WWWWWW") + 12);
  grid->addWidget(title_, 1, 1);
  const std::pair<int, BYTE> fields[] = {
      {1434, values.brightness}, {1435, values.contrast}, {1436, values.saturation}, {1438, values.hue}};
  // The order is brightness, contrast, saturation and hue in columns 2-5. choice() reads values_
  // in the same order.
  for (int i = 0; i < 4; ++i) {
    values_[i] = ValueField(fields[i].first, fields[i].second, kHighestValue);
    grid->addWidget(values_[i], 1, 2 + i);
  }
  // The current indexes of these two lists become the choice's covert and record. A list with no
  // current item gives -1, which keeps the stored byte.
  covert_ = ChoiceList(1195, {"NO", "YES"}, values.covert);
  record_ = ChoiceList(1196, {"NO", "YES"}, values.record);
  grid->addWidget(covert_, 1, 6);
  grid->addWidget(record_, 1, 7);
  QPushButton* ok = OkButton();
  grid->addWidget(ok, 2, 7);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CameraChoice CCameraEditDlg::choice() const {
  CameraChoice choice;
  choice.title = title_->text();
  BYTE* targets[] = {&choice.brightness, &choice.contrast, &choice.saturation, &choice.hue};
  const BYTE initial[] = {initial_.brightness, initial_.contrast, initial_.saturation, initial_.hue};
  // An emptied field keeps the value it opened with.
  for (int i = 0; i < 4; ++i)
    *targets[i] = values_[i]->text().isEmpty() ? initial[i]
                                               : static_cast<BYTE>(std::min(values_[i]->text().toUInt(), kHighestValue));
  choice.covert = covert_->currentIndex();
  choice.record = record_->currentIndex();
  return choice;
}

}  // namespace tavix::sysdlg
