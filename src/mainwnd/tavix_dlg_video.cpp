#include <QBackingStore>
#include <QPainter>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "gui/mailbox_picture_writer.h"
#include "gui/vtx_button.h"
#include "gui/window_shape.h"
#include "mainwnd/rounded_region.h"
#include "mainwnd/tavix_dlg.h"
#include "ptz/user_level_table.h"

using tavix::app::VideoPicture;
using tavix::app::WorkAreaRect;
using tavix::mainwnd::kLayoutCorner;
using tavix::mainwnd::kUserLevelCollapseEntry;
using tavix::mainwnd::kUserLevelExpandEntry;
using tavix::mainwnd::LayoutRect;
using tavix::mainwnd::LayoutRectAt;
using tavix::mainwnd::LayoutRowAt;
using tavix::ptz::FindUserLevel;
using tavix::ptz::kPanelButtonCount;
using tavix::ptz::kPanelKeyPtzControl;
using tavix::ptz::UserLevelRow;
using tavix::skin::LAYOUT_COLLAPSED_RECT;
using tavix::skin::LAYOUT_EXPANDED_RECT;
using tavix::skin::LayoutTableRow;

bool CTavixDlg::IsFullScreen() { return m_bFullScreen.load() != 0; }

bool CTavixDlg::TakeScreenModeChange() { return m_bScreenModeChanged.exchange(0) != 0; }

WorkAreaRect CTavixDlg::WorkArea() {
  return {m_rcWorkArea.left(), m_rcWorkArea.top(), m_rcWorkArea.left() + m_rcWorkArea.width(),
          m_rcWorkArea.top() + m_rcWorkArea.height()};
}

void CTavixDlg::EnterFullScreen() {
  onGuiThread([this] { enterFullScreenNow(); });
}

void CTavixDlg::enterFullScreenNow() {
  for (CVtxButton* button : m_btnTitle) button->hide();
  channelBar_.Show(1);
  panelButtons_.Show(0);
  m_btnPower->hide();
  m_btnPanelExpand->hide();
  m_btnPanelCollapse->hide();
  for (CVtxButton* key : m_btnPanel) key->hide();
  tavix::gui::ClearWindowShape(*this);
  prepareScreenSizedStore();
  setFixedSize(m_rcWorkArea.size());
  move(m_rcWorkArea.topLeft());
  raise();
  // Painted now, before whatever the event loop holds: until the first paint at the new size the
  // X server shows the resized window's old contents on black.
  repaint();
}

void CTavixDlg::prepareScreenSizedStore() {
  // The first paint into a fresh screen-sized store takes long (its memory is new), and once the X
  // server has resized the window it shows the old contents on black until that paint arrives: so
  // the store is made and its memory written while the window still shows its old self.
  QBackingStore* store = backingStore();
  if (store == nullptr) return;
  const QRect screen(QPoint(0, 0), m_rcWorkArea.size());
  store->resize(screen.size());
  store->beginPaint(screen);
  QPainter(store->paintDevice()).fillRect(screen, Qt::black);
  store->endPaint();
}

void CTavixDlg::PresentPicture(const VideoPicture& picture) {
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  const QPoint origin = picture.fullScreen ? QPoint(0, 0) : QPoint(row[12], row[13]);
  const QSize clip = picture.fullScreen ? m_rcWorkArea.size() : QSize(row[14] - row[12], row[15] - row[13]);
  if (!tavix::gui::PublishPicture(mailbox_, picture, origin, clip)) return;
  // One repaint request at a time: the GUI paints whatever picture is newest then.
  calls_.post([this, area = QRect(origin, clip)] {
    mailbox_.acknowledge();
    update(area);
  });
}

void CTavixDlg::SetInfoText(const std::string& text) {
  {
    std::lock_guard guard(textLock_);
    if (m_strInfoText == text) return;
    m_strInfoText = text;
  }
  Repaint(false);
}

void CTavixDlg::SetAlarmText(const std::string& text) {
  {
    std::lock_guard guard(textLock_);
    if (m_strAlarmText == text) return;
    m_strAlarmText = text;
  }
  Repaint(false);
}

void CTavixDlg::paintPicture(QPainter& painter) {
  const tavix::gui::VideoFrame& frame = mailbox_.takeNewest();
  if (frame.image.isNull()) return;
  const bool fullScreen = m_bFullScreen.load() != 0;
  if (frame.fullScreen == fullScreen) {
    painter.drawImage(frame.origin, frame.image);
    return;
  }
  // The first paint after a switch comes before the first picture of the new size: the
  // last picture, zoomed to where the next one goes, stands in for it.
  const LayoutTableRow& row = LayoutRowAt(app_.w_LayoutIndex);
  const QRect target = fullScreen ? QRect(QPoint(0, 0), m_rcWorkArea.size())
                                  : QRect(QPoint(row[12], row[13]), QPoint(row[14] - 1, row[15] - 1));
  painter.drawImage(target, frame.image);
}

void CTavixDlg::OnTitleFullScreen() {
  // The next picture makes the switch on the drawing thread.
  m_bFullScreen = 1;
  m_bScreenModeChanged = 1;
}

void CTavixDlg::sizeToLayout(std::size_t firstColumn) {
  const LayoutRect r = LayoutRectAt(LayoutRowAt(app_.w_LayoutIndex), firstColumn);
  placeWindow(r, kLayoutCorner);
  moveCentred(QSize(r.width(), r.height()));
  raise();
}

void CTavixDlg::leaveFullScreen() {
  m_bFullScreen = 0;
  for (CVtxButton* button : m_btnTitle) button->setVisible(true);
  channelBar_.Show(0);
  panelButtons_.Show(1);
  const UserLevelRow* level = FindUserLevel(app_.b_UserLevelIndex);
  const bool collapsible = panelRow().flags & DEVTYPEFLAG_COLLAPSIBLE;
  std::size_t layout = LAYOUT_COLLAPSED_RECT;
  if (m_bPanelExpanded) {
    for (std::size_t entry = 0; level && entry < level->managedCount; ++entry) {
      if (QWidget* control = findChild<QWidget*>(QString::number(level->controlIds[entry])))
        control->setEnabled(level->enabled[entry] != 0);
    }
    m_btnPanelExpand->hide();
    if (collapsible) {
      m_bPanelExpanded = 0;
      m_btnPanelCollapse->hide();
    } else {
      layout = LAYOUT_EXPANDED_RECT;
      m_btnPanelCollapse->setVisible(userLevelEnables(kUserLevelCollapseEntry));
      for (std::size_t d = 0; d < kPanelButtonCount; ++d) placePanelKey(d, true);
      // As every other layout of the panel: multi-channel recorders have no PTZ-control key.
      if (IsMultiChannel()) m_btnPanel[kPanelKeyPtzControl]->hide();
    }
  } else {
    m_btnPanelExpand->setVisible(userLevelEnables(kUserLevelExpandEntry) && !collapsible);
    m_btnPanelCollapse->hide();
  }
  // A shrinking window keeps the top-left of what it showed until its next paint arrives: the
  // window's new look is painted there first, so it never shows a corner of the full-screen picture.
  const LayoutRect kept = LayoutRectAt(LayoutRowAt(app_.w_LayoutIndex), layout);
  repaint(0, 0, kept.width(), kept.height());
  sizeToLayout(layout);
  // As entering: painted now, not after whatever the event loop holds.
  repaint();
}
