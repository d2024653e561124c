/*
 * Shows a frameless tool dialog with rounded corners that paints a skin background, a logo and a
 * version line, with one bitmap button that accepts it; dragging the body moves the window. The
 * constructor runs OnInitDialog, which sizes and shapes the window, loads the images and centres
 * the window on the primary screen's work area.
 */
#include "login/application_info_dialog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include "gui/device_pixel_picture.h"
#include "gui/skin_image.h"
#include "gui/vtx_button.h"
#include "gui/window_shape.h"
#include "login/body_drag.h"

namespace {

constexpr int kCornerEllipse = 10;

}  // namespace

CApplicationInfoDialog::CApplicationInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool), m_strVersion(QStringLiteral("Version : 0.0.1.8")) {
  setObjectName(QStringLiteral("CApplicationInfoDialog"));
  tavix::EnableBodyDrag(this);
  ok_ = new CVtxButton(this);
  ok_->setObjectName(QStringLiteral("1"));
  ok_->setGeometry(250, 200, 49, 25);
  connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
  // This is false when either image fails to load; then the button bitmaps are not loaded and the
  // window stays at (0, 0).
  setUpComplete_ = OnInitDialog() != 0;
}

BOOL CApplicationInfoDialog::OnInitDialog() {
  move(0, 0);
  setFixedSize(kWidth, kHeight);
  QPainterPath outline;
  // addRoundedRect takes radii, so the corner ellipse of 10 gives a radius of 5.
  outline.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kCornerEllipse / 2.0, kCornerEllipse / 2.0);
  tavix::gui::SetWindowShape(*this, QRegion(outline.toFillPolygon().toPolygon()));

  background_ = tavix::gui::LoadSkinImage("BMP\\login_background.bmp");
  if (background_.isNull()) return 0;
  logo_ = tavix::gui::LoadSkinImage("BMP\\Norvane_LOGO.bmp");
  if (logo_.isNull()) return 0;
  ok_->LoadButtonBitmap("BMP\\login_ok.bmp", "BMP\\login_ok_over.bmp", "BMP\\login_ok_over.bmp", BTNSTYLE_PUSH);
  // Without a primary screen the dialog keeps the (0, 0) position set above.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect work = screen->availableGeometry();
    move(work.left() + (work.width() - kWidth) / 2, work.top() + (work.height() - kHeight) / 2);
  }
  return 1;
}

void CApplicationInfoDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Only the images that loaded are drawn, while the version text is always drawn.
  if (!background_.isNull()) tavix::gui::DrawPictureOnPixels(painter, QRect(0, 0, kWidth, kHeight), background_);
  if (!logo_.isNull()) tavix::gui::DrawPictureOnPixels(painter, QRect(12, 38, 71, 74), logo_);
  painter.setPen(Qt::black);
  painter.drawText(QRect(160, 50, kWidth - 160, 20), Qt::AlignLeft | Qt::AlignTop, m_strVersion);
}
