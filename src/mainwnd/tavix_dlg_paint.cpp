/*
 * Paints the main dialog: the layout group's background, the status-bar picture, then the status
 * line, the info line, a sunken frame around the video area and last the picture itself.
 * paintEvent looks up the current layout row once and passes it to each helper, so every position
 * comes from that row's entries. Full-screen mode skips all of this and draws only the picture.
 * Texts that other threads change are copied under textLock_ before drawing, and the status font
 * is set before the text helpers run because they measure with the painter's current font metrics.
 */
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <cstdio>
#include <utility>

#include <algorithm>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "gui/device_pixel_picture.h"
#include "gui/device_text.h"
#include "gui/vtx_button.h"
#include "mainwnd/status_line_spans.h"
#include "mainwnd/tavix_dlg.h"

using tavix::gui::DrawPictureOnPixels;
using tavix::gui::ElidedDeviceText;
using tavix::mainwnd::LayoutGroupOf;
using tavix::mainwnd::LayoutRowAt;
using tavix::mainwnd::StatusLineSpans;
using tavix::mainwnd::StatusLineSpansOf;
using tavix::skin::LAYOUT_INFO_ORIGIN;
using tavix::skin::LayoutTableRow;

namespace {

// COLORREF values of the painter, as Qt colours.
const QColor kBlack(0, 0, 0);
const QColor kDark(0x33, 0x33, 0x33);
const QColor kMid(0x66, 0x66, 0x66);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kRed(0xFF, 0, 0);
const QColor kYellow(0xFF, 0xFF, 0);
const QColor kCyan(0, 0xFF, 0xFF);

// Set in pixels rather than points, so the text height does not follow the screen's DPI setting.
constexpr int kStatusFontPixels = 12;
// Room kept between the title and the caption buttons to its right.
constexpr int kTextGap = 4;

QFont statusFont() {
  QFont font("Arial");
  font.setPixelSize(kStatusFontPixels);
  font.setWeight(QFont::Normal);
  return font;
}

// Text drawn with its top-left corner at (x, y), as the status line places it.
void drawTextAt(QPainter& painter, int x, int y, const QString& text, const QColor& color) {
  painter.setPen(color);
  // QPainter::drawText takes y as the baseline, so the font ascent is added to turn a top edge
  // into a baseline: with ascent 11 and y 20 the baseline lands at 31.
  painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

QString addressLine(const std::string& server) {
  if (server.empty() || IsDottedAddress(server) != 2) return {};
  const QStringList parts = QString::fromStdString(server).split('.');
  if (parts.size() != 4) return {};
  return QString("IP:%1.%2.%3.%4").arg(parts[0].toInt()).arg(parts[1].toInt()).arg(parts[2].toInt()).arg(parts[3].toInt());
}

}  // namespace

// std::exchange returns the old value of painted_, so firstPainted is queued on the first paint of
// this object only.
void CTavixDlg::paintEvent(QPaintEvent*) {
  // Queued, so it is told once this paint has reached the screen.
  if (!std::exchange(painted_, true)) QMetaObject::invokeMethod(this, [this] { emit firstPainted(); }, Qt::QueuedConnection);
  QPainter painter(this);
  if (m_bFullScreen) {
    paintPicture(painter);
    return;
  }
  // g picks the per-group picture arrays, while row supplies the pixel positions for this layout.
  const WORD layout = app_.w_LayoutIndex;
  const LayoutTableRow& row = LayoutRowAt(layout);
  const auto g = static_cast<std::size_t>(LayoutGroupOf(layout));
  // The expanded panel uses row entries 4 to 7 and the collapsed one uses 8 to 11. Each right and
  // bottom value is reduced by 1 because QRect corner points are inclusive: row[4] = 0 and row[6]
  // = 640 give a width of 640.
  if (m_bPanelExpanded) {
    if (!m_hBackgroundEx[g].isNull())
      DrawPictureOnPixels(painter, QRect(QPoint(row[4], row[5]), QPoint(row[6] - 1, row[7] - 1)), m_hBackgroundEx[g]);
  } else if (!m_hBackground[g].isNull()) {
    DrawPictureOnPixels(painter, QRect(QPoint(row[8], row[9]), QPoint(row[10] - 1, row[11] - 1)), m_hBackground[g]);
  }
  if (!m_hStatusBarBitmap[g].isNull()) {
    DrawPictureOnPixels(painter, QRect(QPoint(row[16], row[17]), QPoint(row[18] - 1, row[19] - 1)),
                        m_hStatusBarBitmap[g]);
  }
  // This must come before the helpers, which read painter.fontMetrics() for eliding and baselines.
  painter.setFont(statusFont());
  paintStatusLine(painter, row);
  paintInfoLine(painter, row);
  paintVideoFrame(painter, row);
  paintPicture(painter);
}

void CTavixDlg::paintStatusLine(QPainter& painter, const LayoutTableRow& row) {
  std::string status;
  std::string info;
  std::string alarm;
  {
    // The copies keep the lock only for the copy and not for the whole draw.
    std::lock_guard guard(textLock_);
    status = m_strStatus;
    info = m_strInfoText;
    alarm = m_strAlarmText;
  }
  // Each text stays in its span, elided, so a long status never runs under the camera
  // text or the icons; a two-line status is shown on one line.
  const StatusLineSpans spans = StatusLineSpansOf(row, !info.empty());
  const QFontMetrics metrics = painter.fontMetrics();
  const auto fit = [&metrics](const std::string& text, int left, int right) {
    // The width available is right - left. Newlines become spaces before eliding, and any overflow
    // is cut at the right end with an ellipsis.
    return metrics.elidedText(tavix::gui::DeviceText(text).replace('\n', ' '), Qt::ElideRight, right - left);
  };
  // row[17] is the top of the status-bar picture, so the text starts 2 pixels below it.
  drawTextAt(painter, spans.statusLeft, row[17] + 2, fit(status, spans.statusLeft, spans.statusRight), kBlack);
  if (!info.empty())
    drawTextAt(painter, spans.infoLeft, row[17] + 2, fit(info, spans.infoLeft, spans.infoRight), kBlack);
  if (!alarm.empty()) {
    if (!m_hAlarmIcon.isNull()) {
      // The alarm icon keeps the online-user icon's width but sits 34 pixels further left; its
      // text is neither elided nor passed through DeviceText.
      DrawPictureOnPixels(painter, QRect(row[75] - 34, row[76], row[77] - row[75], row[78] - row[76]), m_hAlarmIcon);
    }
    drawTextAt(painter, row[77] - 30, row[76] + 2, QString::fromStdString(alarm), kRed);
  }
  // While frames are counted, the channel number of the last header stands beside the
  // online-user icon.
  if (status.rfind("FR", 0) == 0) {
    if (!m_hOnlineUserIcon.isNull())
      DrawPictureOnPixels(painter, QRect(QPoint(row[75], row[76]), QPoint(row[77] - 1, row[78] - 1)),
                          m_hOnlineUserIcon);
    drawTextAt(painter, row[77] + 4, row[76] + 2, QString::number(app_.C_RtpHeader.m_bHeaderNumber.load()), kBlack);
  }
}

// Shows the device title, the server address or the device time, depending on the model and
// b_InfoLineState.
void CTavixDlg::paintInfoLine(QPainter& painter, const LayoutTableRow& row) {
  const int x = row[LAYOUT_INFO_ORIGIN];
  const int y = row[LAYOUT_INFO_ORIGIN + 1];
  const QString address = addressLine(app_.CSettingINI.m_strServerName.get());
  const std::string title = app_.str_DeviceTitle.get();
  if (IsDvrModel()) {
    if (!title.empty() && app_.b_InfoLineState != 0) {
      // The title ends inside the info line, before the caption buttons.
      const int captionLeft = m_btnTitle[0] ? m_btnTitle[0]->x() : x + kInfoLineWidth;
      const int width = std::min(kInfoLineWidth, captionLeft - x - kTextGap);
      drawTextAt(painter, x, y, ElidedDeviceText(title, painter.fontMetrics(), width), kYellow);
    } else if (!address.isEmpty()) {
      drawTextAt(painter, x, y, address, kCyan);
    }
    return;
  }
  // On other models, state 0 shows the address in cyan and any other state shows the device clock
  // in yellow.
  if (app_.b_InfoLineState == 0) {
    if (!address.isEmpty()) drawTextAt(painter, x, y, address, kCyan);
    return;
  }
  const SYSTEMTIME t = app_.st_DeviceTime.get();
  char time[64];
  // The precision pads each field with zeros, so month 3 prints as 03 and minute 7 prints as 07;
  // 64 bytes leaves ample room for six fields.
  std::snprintf(time, sizeof time, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  drawTextAt(painter, x, y, QString::fromLatin1(time), kYellow);
}

// The frame sits outside the video rectangle. The top and left edges are black at 2 pixels out and
// dark grey at 1 pixel out; the bottom and right edges are mid grey on the rectangle's own edge
// and white 1 pixel out. With left = 10, the black line is at x 8 and the dark grey line at x 9.
void CTavixDlg::paintVideoFrame(QPainter& painter, const LayoutTableRow& row) {
  const int left = row[12], top = row[13], right = row[14], bottom = row[15];
  // A sunken two-pixel frame around the video.
  painter.setPen(kBlack);
  painter.drawLine(left - 2, top - 2, right + 2, top - 2);
  painter.drawLine(left - 2, top - 2, left - 2, bottom + 2);
  painter.setPen(kDark);
  painter.drawLine(left - 1, top - 1, right + 1, top - 1);
  painter.drawLine(left - 1, top - 1, left - 1, bottom + 1);
  painter.setPen(kMid);
  painter.drawLine(right, bottom, right, top - 1);
  painter.drawLine(right, bottom, left - 1, bottom);
  painter.setPen(kWhite);
  painter.drawLine(right + 1, bottom + 1, right + 1, top - 2);
  painter.drawLine(right + 1, bottom + 1, left - 2, bottom + 1);
}
