/*
 * Builds the camera toolbar as a frameless tool window with a skinned background and eight image
 * buttons, laid out in one column from a table. The first six buttons send a zoom mode to the
 * camera. The last two send a rotate request built from the last reported state. Which zoom button
 * is marked follows `state_`, and in this code only `OnUpdateState` changes it from decoded camera
 * reports, so `RefreshZoomMarks` runs after every press and every state change. Requests go
 * through `SendWindowRequest`, and any failure shows the send-timeout message.
 */
#include "mainwnd/cmos_toolbar.h"

#include <QKeyEvent>
#include <QPainter>

#include "gui/device_pixel_picture.h"
#include "gui/message_box_service.h"
#include "gui/skin_image.h"
#include "gui/vtx_button.h"
#include "gui/window_shape.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/rounded_region.h"
#include "mainwnd/window_commands.h"
#include "mainwnd/window_texts.h"
#include "res/string_table.h"

using tavix::mainwnd::CameraRotateQuery;
using tavix::mainwnd::CameraState;
using tavix::mainwnd::CameraZoomQuery;
using tavix::mainwnd::DecodeCameraState;
using tavix::mainwnd::kCgiOV9653Rotate;
using tavix::mainwnd::kCgiOV9653Zoom;
using tavix::mainwnd::kSendTimeoutText;
using tavix::mainwnd::RoundedRegion;

namespace {

constexpr int kToolbarCorner = 10;
// The first six rows of kCmosButtons are the zoom buttons. A button's index is both the mode it
// sends and the index RefreshZoomMarks compares with state_.zoomMode.
constexpr int kZoomButtons = 6;
// The largest reply the request may collect; the toolbar then discards it.
constexpr DWORD kCmosReplyCapacity = 256;

// The control id is both the button's object name and its tooltip's string-table id. The style
// chooses the LoadButtonBitmap overload and which handler the click gets.
struct CmosButtonRow {
  int controlId;
  int y;
  std::array<const char*, 4> pictures;
  WORD style;
};
// Buttons are 30 pixels tall and start 34 pixels apart (10, 44, … 248), so the last ends at 278,
// inside the 300-pixel height. Cycle rows list their UP picture twice, then their DOWN picture
// twice. Row 8606 rotates horizontally and 8607 vertically.
constexpr std::array<CmosButtonRow, 8> kCmosButtons = {{
    {8600, 10, {"BMP\\CMOS\\FullFrame_UP.bmp", "BMP\\CMOS\\FullFrame_UP.bmp", "BMP\\CMOS\\FullFrame_DOWN.bmp",
                "BMP\\CMOS\\FullFrame_DOWN.bmp"}, BTNSTYLE_CYCLEIMAGES},
    {8601, 44, {"BMP\\CMOS\\QFrame_LT_UP.bmp", "BMP\\CMOS\\QFrame_LT_UP.bmp", "BMP\\CMOS\\QFrame_LT_DOWN.bmp",
                "BMP\\CMOS\\QFrame_LT_DOWN.bmp"}, BTNSTYLE_CYCLEIMAGES},
    {8602, 78, {"BMP\\CMOS\\QFrame_RT_UP.bmp", "BMP\\CMOS\\QFrame_RT_UP.bmp", "BMP\\CMOS\\QFrame_RT_DOWN.bmp",
                "BMP\\CMOS\\QFrame_RT_DOWN.bmp"}, BTNSTYLE_CYCLEIMAGES},
    {8603, 112, {"BMP\\CMOS\\QFrame_LB_UP.bmp", "BMP\\CMOS\\QFrame_LB_UP.bmp", "BMP\\CMOS\\QFrame_LB_DOWN.bmp",
                 "BMP\\CMOS\\QFrame_LB_DOWN.bmp"}, BTNSTYLE_CYCLEIMAGES},
    {8604, 146, {"BMP\\CMOS\\QFrame_RB_UP.bmp", "BMP\\CMOS\\QFrame_RB_UP.bmp", "BMP\\CMOS\\QFrame_RB_DOWN.bmp",
                 "BMP\\CMOS\\QFrame_RB_DOWN.bmp"}, BTNSTYLE_CYCLEIMAGES},
    {8605, 180, {"BMP\\CMOS\\QFrame_CN_UP.bmp", "BMP\\CMOS\\QFrame_CN_UP.bmp", "BMP\\CMOS\\QFrame_CN_DOWN.bmp",
                 "BMP\\CMOS\\QFrame_CN_DOWN.bmp"}, BTNSTYLE_CYCLEIMAGES},
    {8606, 214, {"BMP\\CMOS\\CMOS_HR_UP.bmp", "BMP\\CMOS\\CMOS_HR_DOWN.bmp", "BMP\\CMOS\\CMOS_HR_DOWN.bmp", ""},
     BTNSTYLE_PUSH},
    {8607, 248, {"BMP\\CMOS\\CMOS_VR_UP.bmp", "BMP\\CMOS\\CMOS_VR_DOWN.bmp", "BMP\\CMOS\\CMOS_VR_DOWN.bmp", ""},
     BTNSTYLE_PUSH},
}};
constexpr int kButtonX = 6;
constexpr int kButtonSize = 30;

}  // namespace

CCmosToolBarDialog::CCmosToolBarDialog(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName("340");
  setFixedSize(kWidth, kHeight);
  tavix::gui::SetWindowShape(*this, RoundedRegion(kWidth, kHeight, kToolbarCorner));
  background_ = tavix::gui::LoadSkinImage("BMP\\CMOS\\ToolBarBG.bmp");
  // Without its background the toolbar stays without buttons.
  if (background_.isNull()) return;
  for (std::size_t i = 0; i < kCmosButtons.size(); ++i) {
    const CmosButtonRow& row = kCmosButtons[i];
    auto* button = new CVtxButton(this);
    button->setObjectName(QString::number(row.controlId));
    button->setGeometry(kButtonX, row.y, kButtonSize, kButtonSize);
    // The tooltip text comes from the string table under the button's control id and is read as
    // UTF-8.
    button->setToolTip(QString::fromUtf8(tavix::res::LoadStringText(static_cast<unsigned>(row.controlId)).data()));
    if (row.style == BTNSTYLE_CYCLEIMAGES) {
      const std::array<std::string_view, 4> names = {row.pictures[0], row.pictures[1], row.pictures[2],
                                                     row.pictures[3]};
      // The four names go in as two images of two pictures each. RefreshZoomMarks picks image 0
      // (UP) for unmarked buttons and image 1 (DOWN) for the marked one.
      button->LoadButtonBitmap(2, names, row.style);
      // The captured mode is the row index, so for example the third button (8602) sends
      // CameraZoomQuery(2).
      const int mode = static_cast<int>(i);
      connect(button, &QAbstractButton::clicked, this, [this, mode] { OnZoomMode(mode); });
    } else {
      button->LoadButtonBitmap(row.pictures[0], row.pictures[1], row.pictures[2], row.style);
      // Only the two push rows reach here; 8606 sends horizontal = true and 8607 sends false.
      const bool horizontal = row.controlId == 8606;
      connect(button, &QAbstractButton::clicked, this, [this, horizontal] { OnRotate(horizontal); });
    }
    // When the background fails to load, every entry stays null, and RefreshZoomMarks skips null
    // entries.
    buttons_[i] = button;
  }
  RefreshZoomMarks();
}

void CCmosToolBarDialog::RefreshZoomMarks() {
  for (int i = 0; i < kZoomButtons; ++i) {
    // A zoomMode outside 0-5 marks no button.
    if (CVtxButton* button = buttons_[static_cast<std::size_t>(i)]) button->SetImageIndex(i == state_.zoomMode ? 1 : 0);
  }
}

void CCmosToolBarDialog::send(BYTE command, const CCgiQuery& query) {
  // The camera's answer carries nothing the toolbar uses.
  std::string reply;
  // The empty third argument and the reply string are only there to fill the call; the reply is
  // never read.
  if (!tavix::mainwnd::SendWindowRequest(command, query, {}, &reply, kCmosReplyCapacity))
    tavix::gui::showMessageBoxId(this, kSendTimeoutText);
}

void CCmosToolBarDialog::OnZoomMode(int mode) {
  // The press stepped the button's image; the mark stays where the camera last said.
  RefreshZoomMarks();
  send(kCgiOV9653Zoom, CameraZoomQuery(mode));
}

// The rotate query uses state_, so its result depends on the flips the camera last reported, not
// on earlier presses.
void CCmosToolBarDialog::OnRotate(bool horizontal) { send(kCgiOV9653Rotate, CameraRotateQuery(horizontal, state_)); }

void CCmosToolBarDialog::OnUpdateState(std::uintptr_t wParam) {
  const CameraState reported = DecodeCameraState(wParam);
  // An unchanged report returns early, so repeated frame headers do not reset the button images.
  if (reported == state_) return;
  state_ = reported;
  RefreshZoomMarks();
}

void CCmosToolBarDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!background_.isNull()) tavix::gui::DrawPictureOnPixels(painter, rect(), background_);
}

void CCmosToolBarDialog::keyPressEvent(QKeyEvent* event) {
  // Enter and Esc never close the toolbar.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  // All other keys get QWidget's default handling.
  QWidget::keyPressEvent(event);
}
