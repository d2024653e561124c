// The camera toolbar beside the P20T's window (BMP\CMOS\): its background and the eight
// 30 x 30 buttons; "_DOWN" marks the zoom window the camera reports.
#include <QLinearGradient>
#include <QPainter>

#include "skin_registry.h"
#include "skin_style.h"

namespace tavix::skingen {
namespace {

// The background is 45 x 300, and its gradient runs across the 45-pixel width.
constexpr QSize kBackground{45, 300};
constexpr QSize kButton{30, 30};

QImage DrawToolbarBackground() {
  QImage image(kBackground, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient fill(0, 0, kBackground.width(), 0);
  fill.setColorAt(0, palette::kTitleTop);
  fill.setColorAt(1, palette::kTitleBottom);
  painter.fillRect(image.rect(), fill);
  painter.setPen(palette::kEdge);
  // The rectangle is shrunk by one pixel so the 1-pixel outline stays inside the image on the
  // right and bottom.
  painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
  return image;
}

void RenderCameraToolbar(SkinSet& set) {
  set.add("BMP\\CMOS\\ToolBarBG.bmp", DrawToolbarBackground());
  // The six zoom buttons, each pairing a file stem with the glyph drawn on it.
  const struct {
    const char* stem;
    Glyph glyph;
  } zoomButtons[] = {{"FullFrame", Glyph::FullFrame},       {"QFrame_LT", Glyph::QuadLeftTop},
                     {"QFrame_RT", Glyph::QuadRightTop},    {"QFrame_LB", Glyph::QuadLeftBottom},
                     {"QFrame_RB", Glyph::QuadRightBottom}, {"QFrame_CN", Glyph::QuadCentre}};
  // The toolbar's own colour around the rounded buttons; its background is stretched.
  const QColor surround = palette::kTitleTop.darker(106);
  for (const auto& button : zoomButtons) {
    const Face face{button.glyph, {}, {}};
    // The zoom buttons' _DOWN pictures use the latched On look, while the mirror buttons below use
    // Pressed.
    set.add(std::string("BMP\\CMOS\\") + button.stem + "_UP.bmp", DrawKey(kButton, Look::Normal, face, surround, 4));
    set.add(std::string("BMP\\CMOS\\") + button.stem + "_DOWN.bmp", DrawKey(kButton, Look::On, face, surround, 4));
  }
  // The two mirror buttons get the same _UP and _DOWN pair under BMP\CMOS\.
  for (const auto& [stem, glyph] : {std::pair{"CMOS_HR", Glyph::MirrorH}, std::pair{"CMOS_VR", Glyph::MirrorV}}) {
    const Face face{glyph, {}, {}};
    set.add(std::string("BMP\\CMOS\\") + stem + "_UP.bmp", DrawKey(kButton, Look::Normal, face, surround, 4));
    set.add(std::string("BMP\\CMOS\\") + stem + "_DOWN.bmp", DrawKey(kButton, Look::Pressed, face, surround, 4));
  }
}

// Registers the group during static initialisation; the returned flag only exists to make that
// call happen.
[[maybe_unused]] const bool kRegistered = RegisterGroup("camera toolbar", &RenderCameraToolbar);

}  // namespace
}  // namespace tavix::skingen
