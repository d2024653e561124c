/*
 * Builds the editor for one Detection row and reads the chosen values back. The constructor lays
 * out the header row, then an edit row of channel number, detect list, Setup, four value fields
 * and polarity, then the hidden area buttons beside OK. choice() gathers the list indexes, the
 * field values and the motion area. The area buttons change only area_, and they appear only after
 * Setup is clicked.
 */
#include "sysdlg/detection_edit_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "sysdlg/channel_list.h"
#include "sysdlg/page_widgets.h"
#include "sysdlg/row_editor.h"

namespace tavix::sysdlg {
namespace {

// Ids and texts of the eight columns in order; the edit row puts its controls in these same
// columns 0-7.
constexpr std::pair<int, const char*> kHeaders[] = {{1414, "NO."}, {1406, "DETECT"}, {1407, "AREA"},
                                                    {1408, "LS"},  {1409, "SS"},     {1410, "TS"},
                                                    {1411, "RE"},  {1412, "ALARM"}};

}  // namespace

CDetectionEditDlg::CDetectionEditDlg(int row, const DetectionRow& values, bool normallyOpenCapability,
                                     QWidget* parent)
    : QDialog(parent), initial_(values), area_(values.area) {
  setObjectName("324");
  setWindowTitle("Edit");
  auto* grid = new QGridLayout(this);
  Compact(grid, 8);
  AddEditorHeaders(*grid, kHeaders);
  auto* number = Named(new QLabel(ChannelNumberText(row)), 1413);
  number->setAlignment(Qt::AlignCenter);
  grid->addWidget(number, 1, 0);
  detect_ = ChoiceList(1416, {"OFF", "ON"}, values.detect);
  grid->addWidget(detect_, 1, 1);
  setup_ = Named(new QPushButton("Setup"), 1068);
  grid->addWidget(setup_, 1, 2);
  // Each field's control id, starting value and cap, in the order LS, SS, TS, RE, which matches
  // columns 3-6 and the targets in choice().
  const std::tuple<int, BYTE, unsigned> fields[] = {{1417, values.ls, kHighestDetectionValue},
                                                    {1418, values.ss, kHighestDetectionValue},
                                                    {1419, values.ts, kHighestDetectionValue},
                                                    {1420, values.re, kHighestReValue}};
  for (int i = 0; i < 4; ++i) {
    const auto& [id, value, highest] = fields[i];
    values_[i] = ValueField(id, value, highest);
    grid->addWidget(values_[i], 1, 3 + i);
  }
  // The polarity list takes the three texts that PolarityTexts gives for this capability; a
  // polarity outside 0-2 shows no choice.
  const auto texts = PolarityTexts(normallyOpenCapability);
  polarity_ = ChoiceList(1421, {texts[0], texts[1], texts[2]}, values.polarity);
  grid->addWidget(polarity_, 1, 7);
  selectAll_ = Named(new QPushButton("( + )\nSELECT\nALL"), 1423);
  clearAll_ = Named(new QPushButton("( - )\nCLEAR\nALL"), 1424);
  auto* areaButtons = new QHBoxLayout;
  areaButtons->addWidget(selectAll_);
  areaButtons->addWidget(clearAll_);
  areaButtons->addStretch(1);
  // The area buttons span columns 1-6 of row 2, which leaves column 7 for OK.
  grid->addLayout(areaButtons, 2, 1, 1, 6);
  // Hidden until Setup is clicked.
  selectAll_->hide();
  clearAll_->hide();
  QPushButton* ok = OkButton();
  grid->addWidget(ok, 2, 7, Qt::AlignBottom);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(setup_, &QPushButton::clicked, this, &CDetectionEditDlg::OnSetup);
  // A cleared cell is a set bit: SELECT ALL clears every bit, CLEAR ALL sets every bit.
  connect(selectAll_, &QPushButton::clicked, this, [this] { area_.fill(0x00); });
  connect(clearAll_, &QPushButton::clicked, this, [this] { area_.fill(0xFF); });
}

DetectionChoice CDetectionEditDlg::choice() const {
  DetectionChoice choice;
  choice.detect = detect_->currentIndex();
  // Parallel arrays indexed like values_: the target, the opened value and the cap for LS, SS, TS
  // and RE.
  BYTE* targets[] = {&choice.ls, &choice.ss, &choice.ts, &choice.re};
  const BYTE initial[] = {initial_.ls, initial_.ss, initial_.ts, initial_.re};
  // A non-empty field is cut to its cap even if it still shows its opened value; for example, RE
  // showing 70 gives 61, and LS showing 20 gives 15.
  const unsigned highest[] = {kHighestDetectionValue, kHighestDetectionValue, kHighestDetectionValue, kHighestReValue};
  // An emptied field keeps the value it opened with.
  for (int i = 0; i < 4; ++i)
    *targets[i] = values_[i]->text().isEmpty() ? initial[i]
                                               : static_cast<BYTE>(std::min(values_[i]->text().toUInt(), highest[i]));
  choice.polarity = polarity_->currentIndex();
  // area_ starts as the row's area and holds whatever the area buttons last filled it with.
  choice.area = area_;
  return choice;
}

void CDetectionEditDlg::OnSetup() {
  // Setup works once: it disables itself and leaves the two area buttons shown for the rest of the
  // dialog.
  setup_->setEnabled(false);
  selectAll_->show();
  clearAll_->show();
}

}  // namespace tavix::sysdlg
