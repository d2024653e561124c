/*
 * Builds the channel buttons from the model's row table (recorders) or the fixed K47R pair, marks
 * the current one by its image, and pages the recorder rows through the shared layout rules. A
 * click on a channel only sends the channel request; the mark moves in SetCurrentChannel when the
 * device's report arrives, which also saves the choice and makes the matching PTZ slave current.
 * Before Create the bar is inactive and the public calls change nothing.
 */
#include "mainwnd/channel_bar.h"

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/session_globals.h"
#include "gui/message_box_service.h"
#include "gui/vtx_button.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/ptz_slave_refresh.h"
#include "mainwnd/window_commands.h"
#include "mainwnd/window_texts.h"
#include "net/cgi_query.h"
#include "res/string_table.h"

using tavix::mainwnd::ChannelBarModelOf;
using tavix::mainwnd::ChannelCountOf;
using tavix::mainwnd::ChannelPageStart;
using tavix::mainwnd::ChannelPageStep;
using tavix::mainwnd::IsNarrowViewMode;
using tavix::mainwnd::K47RChannelButton;
using tavix::mainwnd::kCgiSetChannel;
using tavix::mainwnd::kChannelBarTop;
using tavix::mainwnd::kChannelFirstId;
using tavix::mainwnd::kChannelScrollLeftId;
using tavix::mainwnd::kChannelScrollRightId;
using tavix::mainwnd::kK47RChannelButtons;
using tavix::mainwnd::kSendTimeoutText;
using tavix::mainwnd::LayoutChannelRows;
using tavix::ptz::SLAVE_KIND2;

namespace {

constexpr WORD kChannelStyle = BTNSTYLE_IMAGES;

}  // namespace

CChannelBar::CChannelBar(QWidget* window, KernelObject& app, std::function<void()> peripheralChanged)
    : window_(window), app_(app), peripheralChanged_(std::move(peripheralChanged)) {}

// The button's object name is its control id and its tooltip is that id's string. Clicks on the
// two scroll ids page the strip; any other id selects channel controlId - kChannelFirstId.
CVtxButton* CChannelBar::createButton(int index, WORD controlId, const QRect& rect, std::string_view images[4]) {
  auto* button = new CVtxButton(window_);
  button->setObjectName(QString::number(controlId));
  button->setGeometry(rect);
  button->setToolTip(QString::fromUtf8(tavix::res::LoadStringText(controlId).data()));
  button->LoadButtonBitmap(2, std::span<const std::string_view>(images, 4), kChannelStyle);
  QObject::connect(button, &QAbstractButton::clicked, window_, [this, controlId] {
    if (controlId == kChannelScrollLeftId) {
      ScrollLeft();
    } else if (controlId == kChannelScrollRightId) {
      ScrollRight();
    } else {
      // The device's PTZ cameras may have changed since the list was built.
      RefreshPtzSlaves(app_);
      SelectChannel(static_cast<BYTE>(controlId - kChannelFirstId));
    }
  });
  m_btnChannel[static_cast<std::size_t>(index)] = button;
  return button;
}

BOOL CChannelBar::Create(WORD layoutIndex) {
  (void)layoutIndex;  // the K47R rectangles are the same in every layout
  productId_ = app_.str_ProductID.get();
  auto& selected = app_.CSettingINI.m_bSelectedChannel;
  // Recorders count all their rows in m_bCount, the dvr entry and both arrows included; an unknown
  // recorder model leaves the bar inactive and still returns 1.
  if (IsDvrModel(productId_) && app_.b_MultiChannel) {
    m_pRows = ChannelBarModelOf(productId_);
    if (!m_pRows) return 1;
    m_bActive = true;
    m_bCount = static_cast<BYTE>(m_pRows->rows.size());
    // A saved channel above the model's count, e.g. 12 on K43R with 8, falls back to 0.
    if (selected.load() > ChannelCountOf(productId_)) selected = 0;
    for (std::size_t i = 0; i < m_pRows->rows.size(); ++i) {
      const ChannelButtonRow& row = m_pRows->rows[i];
      std::string_view images[4] = {row.images[0], row.images[1], row.images[2], row.images[3]};
      createButton(static_cast<int>(i), row.controlId, QRect(m_pRows->left, kChannelBarTop, row.width, row.height),
                   images)
          ->hide();
    }
    m_bCurrent = selected.load();
    // Starting the page at the current channel lets Layout round it to the page that holds it.
    m_bPageStart = m_bCurrent;
    markCurrent();
    Layout();
  } else if (IsK47RModel(productId_)) {
    m_bActive = true;
    m_bCount = 2;
    // K47R channels are only 1 and 2; any other saved value becomes 1.
    if (selected.load() != 1 && selected.load() != 2) selected = 1;
    for (int i = 0; i < 2; ++i) {
      const K47RChannelButton& row = kK47RChannelButtons[i];
      std::string_view images[4] = {row.images[0], row.images[1], row.images[2], row.images[3]};
      // The table gives exclusive right and bottom edges while QRect's corner form is inclusive,
      // hence the -1: the first button spans 20..54 by 32..59, which is 35 by 28.
      createButton(i, row.controlId, QRect(QPoint(row.left, row.top), QPoint(row.right - 1, row.bottom - 1)),
                   images)
          ->setVisible(true);
    }
    m_bCurrent = selected.load();
    markCurrent();
  }
  return 1;
}

bool CChannelBar::narrow() const { return IsNarrowViewMode(app_.C_ViewMode.GetViewMode()); }

bool CChannelBar::multiChannelRecorder() const { return IsDvrModel(productId_) && app_.b_MultiChannel; }

void CChannelBar::markCurrent() {
  for (int i = 0; i < m_bCount; ++i) {
    // K47R buttons are channels 1 and 2; recorder rows start at channel 0.
    const int channel = IsK47RModel(productId_) ? i + 1 : i;
    // Image 0 marks the current channel, image 1 every other button.
    if (CVtxButton* b = button(i)) b->SetImageIndex(channel == m_bCurrent ? 0 : 1);
  }
}

void CChannelBar::Layout() {
  // K47R has no row model, so its fixed buttons are never re-laid.
  if (!m_bActive || !m_pRows) return;
  const auto places = LayoutChannelRows(*m_pRows, productId_, narrow(), m_bPageStart);
  for (std::size_t j = 0; j < places.size(); ++j) {
    CVtxButton* b = button(static_cast<int>(j));
    if (!b) continue;
    if (places[j].visible) {
      b->setGeometry(places[j].x, places[j].y, places[j].width, places[j].height);
      b->setVisible(true);
    } else {
      b->hide();
    }
  }
}

BYTE CChannelBar::GetChannelCount() const { return ChannelCountOf(productId_); }
BYTE CChannelBar::GetPageStep() const { return ChannelPageStep(productId_, narrow()); }
BYTE CChannelBar::GetPageStart(BYTE requested) const { return ChannelPageStart(productId_, narrow(), requested); }

BOOL CChannelBar::ScrollLeft() {
  // The start is first normalised to its page; a step of 0 (K45R wide, unknown models) stops
  // scrolling. On K41R narrow, start 6 rounds to 4, then moves to 0.
  const BYTE start = GetPageStart(m_bPageStart);
  const BYTE step = GetPageStep();
  if (step != 0 && start >= step) {
    m_bPageStart = static_cast<BYTE>(start - step);
    Layout();
  }
  return 1;
}

BOOL CChannelBar::ScrollRight() {
  const BYTE start = GetPageStart(m_bPageStart);
  const BYTE step = GetPageStep();
  // K43R narrow pages 0, 4, 8 and stops there since 12 > 8; K41R wide goes from 0 to 9 and stops,
  // since 18 > 16.
  if (step != 0 && start + step <= GetChannelCount()) {
    m_bPageStart = static_cast<BYTE>(start + step);
    Layout();
  }
  return 1;
}

BOOL CChannelBar::SelectChannel(BYTE channel) {
  // The mark does not move here; it moves when the device reports the channel through
  // SetCurrentChannel.
  if (!m_bActive || channel == m_bCurrent) return 1;
  if (!multiChannelRecorder() && !IsK47RModel(productId_)) return 1;
  CCgiQuery query(kCgiSetChannel);
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  query.AddParam("CH", channel);
  if (!tavix::mainwnd::SendWindowRequest(kCgiSetChannel, query)) {
    tavix::gui::showMessageBoxId(window_, kSendTimeoutText);
    return 0;
  }
  return 1;
}

BOOL CChannelBar::SetCurrentChannel(BYTE channel) {
  if (!m_bActive || channel == m_bCurrent) return 1;
  // Saved first, so the next Create starts on this channel.
  app_.CSettingINI.m_bSelectedChannel = channel;
  m_bCurrent = channel;
  markCurrent();
  // K47R channel 1 maps to slave 0 and any other channel to slave 1; recorder channels pass
  // straight through as the slave index.
  if (IsK47RModel(productId_)) {
    app_.C_ControlD.MakeCurrent(SLAVE_KIND2, channel == 1 ? 0 : 1);
  } else {
    app_.C_ControlD.MakeCurrent(SLAVE_KIND2, channel);
  }
  if (peripheralChanged_) peripheralChanged_();
  return 1;
}

void CChannelBar::Show(BOOL hide) {
  if (!m_bActive) return;
  if (hide) {
    for (int i = 0; i < m_bCount; ++i) button(i)->hide();
  } else if (multiChannelRecorder()) {
    Layout();
  } else {
    for (int i = 0; i < m_bCount; ++i) button(i)->setVisible(true);
  }
}
