/*
 * Builds the editor for one Detection channel: a one-row grid of the stored values, plus an area
 * panel that Setup reveals and fills with the live picture. The dialog keeps its own copy of the
 * motion grid in area_. The view draws and changes that grid, and SELECT ALL and CLEAR ALL fill it
 * whole. Pictures come from preview_'s thread through a callback that queues at most one repaint
 * on the GUI thread. choice() reads the controls and area_ back once the dialog is accepted.
 * done() stops the thread before the dialog closes.
 */
#include "sysdlg/pages/dvr/detection_edit_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/kernel_object.h"
#include "gui/gui_inbox.h"
#include "sysdlg/controls/page_widgets.h"
#include "sysdlg/controls/row_editor.h"
#include "sysdlg/pages/dvr/area_view.h"
#include "sysdlg/pages/dvr/channel_list.h"

namespace tavix::sysdlg {
namespace {

// Header ids and texts in grid column order. Row 1 places DETECT at column 1, Setup under AREA at
// 2, LS to RE at 3 to 6 and ALARM at 7.
constexpr std::pair<int, const char*> kDetectionHeaders[] = {{1414, "NO."}, {1406, "DETECT"}, {1407, "AREA"},
                                                    {1408, "LS"},  {1409, "SS"},     {1410, "TS"},
                                                    {1411, "RE"},  {1412, "ALARM"}};

// The view height follows b_VideoMode and the row height follows b_VideoSystem, each checked on
// its own at construction.
constexpr int kNtscViewHeight = 228, kPalViewHeight = 276;
constexpr int kNtscRowHeight = 19, kPalRowHeight = 23;

// The area editor's room: the picture centred in it, SELECT ALL and CLEAR ALL just right of the
// picture, an eighth and five eighths down it.
class AreaPanel : public QWidget {
 public:
  // Reparents the three widgets so the panel owns and places them, then scales a 65 by 60 button.
  // For example, at scale 1 a picture 256 wide and 228 high gives an offset of 260 and a minimum
  // width of 2*(260+65)-256 = 394. The minimum height is max(228, 142+60) = 228.
  AreaPanel(AreaView* view, QPushButton* selectAll, QPushButton* clearAll, float scale)
      : view_(view), selectAll_(selectAll), clearAll_(clearAll) {
    for (QWidget* child : {static_cast<QWidget*>(view), static_cast<QWidget*>(selectAll), static_cast<QWidget*>(clearAll)})
      child->setParent(this);
    const QSize button(static_cast<int>(65 * scale), static_cast<int>(60 * scale));
    selectAll->setFixedSize(button);
    clearAll->setFixedSize(button);
    const int height = view->height();
    // Wide enough for the buttons on the right with the picture still centred.
    setMinimumSize(2 * (ButtonOffset() + button.width()) - view->width(),
                   std::max(height, height * 5 / 8 + button.height()));
  }

 protected:
  // Recomputes placement on every resize. At width 394 with a 256-wide picture, x = 69, so the
  // buttons sit at 329 and end exactly at 394. SELECT ALL is at y 28 and CLEAR ALL at y 142 for a
  // picture 228 high.
  void resizeEvent(QResizeEvent*) override {
    const int x = (width() - view_->width()) / 2, height = view_->height();
    view_->move(x, 0);
    selectAll_->move(x + ButtonOffset(), height / 8);
    clearAll_->move(x + ButtonOffset(), height * 5 / 8);
  }

 private:
  // The buttons start one sixty-fourth of the picture's width past its right edge.
  int ButtonOffset() const { return view_->width() * 65 / 64; }

  AreaView* view_;
  QPushButton* selectAll_;
  QPushButton* clearAll_;
};

}  // namespace

// The preview callback runs on the preview thread. It captures a weak_ptr to alive_. preview_ is
// destroyed first and stops its thread, and alive_ goes after it, so a repaint still queued then
// finds nothing to lock and is dropped.
CDetectionEditDlg::CDetectionEditDlg(KernelObject& app, int row, const DetectionRow& values,
                                     bool normallyOpenCapability, QWidget* parent)
    : QDialog(parent),
      app_(app),
      initial_(values),
      area_(values.area),
      preview_(app, [this, alive = std::weak_ptr<bool>(alive_)] {
        // One repaint queued at a time, however fast pictures come; a dialog gone by then gets none.
        if (!repaintQueued_.exchange(true))
          tavix::gui::postToGuiThread([this, alive] {
            if (alive.lock()) OnPictureArrived();
          });
      }) {
  setObjectName("324");
  setWindowTitle("Edit");
  auto* grid = new QGridLayout;
  Compact(grid, 8);
  AddEditorHeaders(*grid, kDetectionHeaders);
  auto* number = Named(new QLabel(ChannelNumberText(row)), 1413);
  number->setAlignment(Qt::AlignCenter);
  grid->addWidget(number, 1, 0);
  detect_ = ChoiceList(1416, {"OFF", "ON"}, values.detect);
  grid->addWidget(detect_, 1, 1);
  setup_ = Named(new QPushButton("Setup"), 1068);
  grid->addWidget(setup_, 1, 2);
  // Each entry is a string id, the stored value and the highest value the field keeps as typed.
  // The entries run in the order of values_: LS, SS, TS, RE.
  const std::tuple<int, BYTE, unsigned> fields[] = {{1417, values.ls, kHighestDetectionValue},
                                                    {1418, values.ss, kHighestDetectionValue},
                                                    {1419, values.ts, kHighestDetectionValue},
                                                    {1420, values.re, kHighestReValue}};
  for (int i = 0; i < 4; ++i) {
    const auto& [id, value, highest] = fields[i];
    values_[i] = ValueField(id, value, highest);
    grid->addWidget(values_[i], 1, 3 + i);
  }
  const auto texts = PolarityTexts(normallyOpenCapability);
  polarity_ = ChoiceList(1421, {texts[0], texts[1], texts[2]}, values.polarity);
  grid->addWidget(polarity_, 1, 7);

  selectAll_ = Named(new QPushButton("( + )\nSELECT\nALL"), 1423);
  clearAll_ = Named(new QPushButton("( - )\nCLEAR\nALL"), 1424);
  // A display scale of zero or below falls back to 1, so the buttons never collapse to no size.
  const float scale = app_.fl_DisplayScale > 0 ? app_.fl_DisplayScale : 1.0f;
  // The view's picture source returns a copy of preview_'s latest picture, taken under its lock.
  // It returns nothing until the first picture has arrived.
  view_ = new AreaView(area_, app_.b_VideoMode != 0 ? kPalViewHeight : kNtscViewHeight,
                       app_.b_VideoSystem != 0 ? kPalRowHeight : kNtscRowHeight,
                       [this] { return preview_.picture(); }, nullptr);
  areaPanel_ = new AreaPanel(view_, selectAll_, clearAll_, scale);
  // The panel stays hidden, and the preview thread stays unstarted, until Setup is pressed.
  areaPanel_->hide();

  QPushButton* ok = OkButton();
  auto* okRow = new QHBoxLayout;
  okRow->addStretch(1);
  okRow->addWidget(ok);
  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(areaPanel_);
  column->addLayout(okRow);
  // The dialog grows by the area editor when Setup shows it.
  column->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(setup_, &QPushButton::clicked, this, &CDetectionEditDlg::OnSetup);
  // A cleared cell is a set bit: SELECT ALL clears every bit, CLEAR ALL sets every bit.
  connect(selectAll_, &QPushButton::clicked, this, [this] { SetArea(0x00); });
  connect(clearAll_, &QPushButton::clicked, this, [this] { SetArea(0xFF); });
}

// Builds the result from the controls. Each value field goes through FieldValue with its stored
// value and highest, in the order LS, SS, TS, RE. The area is the dialog's own copy, changed by
// the view and the fill buttons.
DetectionChoice CDetectionEditDlg::choice() const {
  DetectionChoice choice;
  choice.detect = detect_->currentIndex();
  BYTE* targets[] = {&choice.ls, &choice.ss, &choice.ts, &choice.re};
  const BYTE initial[] = {initial_.ls, initial_.ss, initial_.ts, initial_.re};
  const unsigned highest[] = {kHighestDetectionValue, kHighestDetectionValue, kHighestDetectionValue, kHighestReValue};
  for (int i = 0; i < 4; ++i) *targets[i] = static_cast<BYTE>(FieldValue(*values_[i], initial[i], highest[i]));
  choice.polarity = polarity_->currentIndex();
  choice.area = area_;
  return choice;
}

// Stopping first means no picture arrives while the dialog ends. Stop returns only after the
// thread has ended.
void CDetectionEditDlg::done(int result) {
  preview_.Stop();
  QDialog::done(result);
}

// Disabling Setup keeps a second press from restarting the preview. Start would otherwise stop and
// relaunch the thread.
void CDetectionEditDlg::OnSetup() {
  setup_->setEnabled(false);
  areaPanel_->show();
  preview_.Start();
}

// Sets every byte of the grid to the fill value, then repaints the view so the change shows
// without waiting for a picture.
void CDetectionEditDlg::SetArea(BYTE fill) {
  area_.fill(fill);
  view_->update();
}

// The flag is cleared before the view is told. A picture that lands during this repaint therefore
// queues one more, rather than being dropped.
void CDetectionEditDlg::OnPictureArrived() {
  repaintQueued_ = false;
  view_->pictureArrived();
}

}  // namespace tavix::sysdlg
