/*
 * Keeps the main dialog's control panel and mouse input in step with the device state.
 * changeItemPositionNow reloads the panel pictures for the video mode and resolution, refreshes
 * tooltips, and then either collapses the window or places the panel keys, showing the expand or
 * collapse button only when the user level allows it. The mouse handlers store the last pointer
 * position in the shared app_ state. In click-PTZ mode a left press posts WM_VIDEO_CLICK_PTZ, and
 * OnVideoClickPtz then turns the stored position into a hot-point cell, sends it to the device as
 * an RS485 command, and arms the on-screen mark.
 */
#include <QMouseEvent>
#include <QWindow>

#include <array>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "gui/message_box_service.h"
#include "gui/vtx_button.h"
#include "gui/window_shape.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/hot_point.h"
#include "mainwnd/ptz_commands.h"
#include "mainwnd/rounded_region.h"
#include "mainwnd/split_string_text.h"
#include "mainwnd/tavix_dlg.h"
#include "mainwnd/window_texts.h"
#include "net/cgi_command_table.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"
#include "ptz/user_level_table.h"
#include "res/string_table.h"

using tavix::mainwnd::HotPointBody;
using tavix::mainwnd::HotPointCellOf;
using tavix::mainwnd::HotPointMark;
using tavix::mainwnd::HotPointMarkOf;
using tavix::mainwnd::HotPointQuery;
using tavix::mainwnd::HotPointRect;
using tavix::mainwnd::HotPointTarget;
using tavix::mainwnd::IDC_ACTION_PRESET;
using tavix::mainwnd::IDC_PTZ_CONTROL;
using tavix::mainwnd::IDC_RETR;
using tavix::mainwnd::IDC_TURBO;
using tavix::mainwnd::kLayoutCorner;
using tavix::mainwnd::kSendFailedText;
using tavix::mainwnd::kUserLevelCollapseEntry;
using tavix::mainwnd::kUserLevelExpandEntry;
using tavix::mainwnd::LayoutRect;
using tavix::mainwnd::LayoutRectAt;
using tavix::mainwnd::LayoutRowAt;
using tavix::mainwnd::RoundedRegion;
using tavix::mainwnd::SplitStringPart;
using tavix::mainwnd::VideoClickModeFor;
using tavix::net::kCgiRS485Cmd;
using tavix::ptz::DeviceTypeRow;
using tavix::ptz::FindUserLevel;
using tavix::ptz::kPanelButtonCount;
using tavix::ptz::kPanelKeyPtzControl;
using tavix::ptz::UserLevelRow;
using tavix::skin::LAYOUT_COLLAPSED_RECT;
using tavix::skin::LayoutTableRow;

namespace {

// The value given to w_MarkFrames, and only after a hot-point request has been sent successfully.
constexpr WORD kMarkFrames = 4;

// The two-part tooltips that follow a state.
struct StateTip {
  // The tooltip text is taken from this control id's split string; second selects which of its two
  // parts is used.
  WORD controlId;
  bool second;
};

}  // namespace

// Panel keys first get the tooltips of their own string ids. Then four state keys, found by an
// object name equal to their decimal control id, get the half that matches the current state; any
// key that is not found is skipped.
void CTavixDlg::resetPanelTooltips() {
  const DeviceTypeRow& type = panelRow();
  for (std::size_t d = 0; d < kPanelButtonCount; ++d) {
    m_btnPanel[d]->setToolTip(
        QString::fromUtf8(tavix::res::LoadStringText(type.buttons[d].w_StringId).data()));
  }
  // For example, IDC_TURBO shows its second part while turbo mode is off, and IDC_RETR shows its
  // second part while retr is disabled.
  const std::array<StateTip, 4> tips = {{
      {IDC_PTZ_CONTROL, app_.C_ControlD.IsCurrentSlave() != 0},
      {IDC_TURBO, !app_.f_TurboMode},
      {IDC_RETR, !app_.f_RetrEnable},
      {IDC_ACTION_PRESET, app_.f_PresetMode != 0},
  }};
  for (const StateTip& tip : tips) {
    if (auto* key = findChild<CVtxButton*>(QString::number(tip.controlId))) {
      key->setToolTip(SplitStringPart(tip.controlId, tip.second));
    }
  }
}

void CTavixDlg::changeItemPositionNow() {
  const BYTE videoMode = app_.b_VideoMode;
  const DWORD resolution = app_.CSettingINI.m_dwImageResolution.load();
  // The picture set combines 2 for a nonzero video mode with 1 for a nonzero resolution: video
  // mode 1 and resolution 0 give set 2. A resolution above 2 leaves the current pictures in place.
  if (resolution <= 2) {
    const std::size_t set = (videoMode == 0 ? 0 : 2) + (resolution == 0 ? 0 : 1);
    LoadPanelBitmaps(set);
  }
  // Tooltips are refreshed only once lp_MainDialog is set.
  if (app_.lp_MainDialog) resetPanelTooltips();

  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  const DeviceTypeRow& type = panelRow();
  // For a collapsible type, an expanded panel is collapsed here. The window shrinks to the
  // collapsed rectangle, is reshaped with rounded corners, recentred and raised, and every panel
  // key is hidden. If the panel is already collapsed, the keys are placed with their visibility
  // instead.
  if (type.flags & DEVTYPEFLAG_COLLAPSIBLE) {
    if (m_bPanelExpanded) {
      m_bPanelExpanded = 0;
      const LayoutRect collapsed = LayoutRectAt(row, LAYOUT_COLLAPSED_RECT);
      setFixedSize(collapsed.width(), collapsed.height());
      // The shape is set after the fixed size so the region matches the new size.
      tavix::gui::SetWindowShape(*this, RoundedRegion(collapsed.width(), collapsed.height(), kLayoutCorner));
      moveCentred(QSize(collapsed.width(), collapsed.height()));
      raise();
      for (CVtxButton* key : m_btnPanel) key->hide();
      m_btnPanelExpand->hide();
      m_btnPanelCollapse->hide();
    } else {
      for (std::size_t d = 0; d < kPanelButtonCount; ++d) placePanelKey(d, true);
      m_btnPanelExpand->hide();
      m_btnPanelCollapse->setVisible(userLevelEnables(kUserLevelCollapseEntry));
    }
  } else if (m_bPanelExpanded) {
    // For a non-collapsible type, the PTZ control key gets its geometry but keeps its current
    // visibility.
    for (std::size_t d = 0; d < kPanelButtonCount; ++d) placePanelKey(d, d != kPanelKeyPtzControl);
    m_btnPanelExpand->hide();
    m_btnPanelCollapse->setVisible(userLevelEnables(kUserLevelCollapseEntry));
  } else {
    for (CVtxButton* key : m_btnPanel) key->hide();
    m_btnPanelExpand->setVisible(userLevelEnables(kUserLevelExpandEntry));
    m_btnPanelCollapse->hide();
  }

  const std::string model = app_.str_ProductID.get();
  // The mode is computed from the controller type, model, firmware and capability, and is read
  // later by the mouse handlers.
  app_.b_VideoClickMode =
      VideoClickModeFor(app_.C_ControlD.GetCurrentType(), model, app_.str_FWVersion.get(), app_.dw_Capability);
  // This runs after the keys are placed, so placement cannot show the PTZ key again for a
  // multi-channel device.
  if (IsMultiChannel()) {
    if (auto* key = findChild<CVtxButton*>(QString::number(IDC_PTZ_CONTROL))) key->hide();
  }
  // Repaints only the band below the video bottom: with row[5] = 0, row[15] = 480 and row[7] =
  // 600, it repaints from y 480 with a height of 120.
  update(row[4], row[5] + row[15], row[6] - row[4], row[7] - row[5] - row[15]);
}

// In click mode 1 the PTZ position is not updated here, so it keeps the last stored value.
void CTavixDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  app_.pt_Mouse = {p.x(), p.y()};
  if (app_.b_VideoClickMode != 1) {
    app_.w_PtzMouseX = static_cast<WORD>(p.x());
    app_.w_PtzMouseY = static_cast<WORD>(p.y());
  }
  QWidget::mouseMoveEvent(event);
}

void CTavixDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  app_.pt_Mouse = {p.x(), p.y()};
  if (event->button() == Qt::LeftButton) {
    // A press anywhere in the caption-less window moves it.
    if (!m_bFullScreen && windowHandle()) windowHandle()->startSystemMove();
    // Posting the message rather than calling the handler defers the PTZ work until this press
    // handler has returned.
    if (app_.b_VideoClickMode == 2 && app_.f_StreamAlive) {
      tavix::platform::postMessage(app_.h_MainDialogHandle, WM_VIDEO_CLICK_PTZ, 0, 0);
    }
  }
  QWidget::mousePressEvent(event);
}

void CTavixDlg::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  app_.pt_Mouse = {p.x(), p.y()};
  QWidget::mouseReleaseEvent(event);
}

// Uses w_PtzMouseX/Y as stored by the move handler, not the press position.
void CTavixDlg::OnVideoClickPtz(std::uintptr_t, std::intptr_t) {
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  // In full screen the work area becomes the video rectangle, with its right and bottom computed
  // from its width and height.
  const HotPointRect video =
      m_bFullScreen ? HotPointRect{m_rcWorkArea.left(), m_rcWorkArea.top(), m_rcWorkArea.left() + m_rcWorkArea.width(),
                                   m_rcWorkArea.top() + m_rcWorkArea.height()}
                    : HotPointRect{row[12], row[13], row[14], row[15]};
  const int x = app_.w_PtzMouseX;
  const int y = app_.w_PtzMouseY;
  const auto cell = HotPointCellOf(video, x, y, m_bFullScreen != 0);
  // A click outside every cell sends nothing and leaves the mark unchanged.
  if (!cell) return;
  // The mark is computed with the layout's video width and height, even in full screen.
  const HotPointMark mark = HotPointMarkOf(video, x, y, m_bFullScreen != 0, row[14] - row[12], row[15] - row[13]);
  app_.w_MarkX = mark.x;
  app_.w_MarkY = mark.y;

  const CPtzSlaveList& list = app_.C_ControlD;
  // If no user level is found, rank 0 goes into the body.
  const UserLevelRow* level = FindUserLevel(app_.b_UserLevelIndex);
  const std::vector<BYTE> body =
      HotPointBody(list.GetCurrentType(), list.GetCurrentNumber(), level ? level->rank : 0, cell->cell);
  const std::string model = app_.str_ProductID.get();
  const HotPointTarget target{IsDvrModel(model) && app_.b_MultiChannel != 0,
                              IsK47RModel(model) || IsH6NFamily(model) || IsP20TModel(model)};
  const CCgiQuery query = HotPointQuery(list, target);
  // The mark coordinates are already stored, but w_MarkFrames is set only when the request
  // succeeds.
  if (!tavix::mainwnd::SendWindowRequest(kCgiRS485Cmd, query, body)) {
    tavix::gui::showMessageBoxId(this, kSendFailedText);
    return;
  }
  app_.w_MarkFrames = kMarkFrames;
}
