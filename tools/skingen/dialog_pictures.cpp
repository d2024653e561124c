// The image colour dialog's frame pieces, buttons and label icons, and the digit strip.
#include <QLinearGradient>
#include <QPainter>

#include "skin_registry.h"
#include "skin_style.h"

namespace tavix::skingen {
namespace {

// The colour dialog is 304 x 196: a 32-pixel title, 10-pixel sides, a 13-pixel foot.
constexpr int kDialogWidth = 304;
constexpr int kDialogTitleHeight = 32;
constexpr int kSide = 10;
constexpr int kFootTop = 183;
constexpr int kFootHeight = 196 - kFootTop;
// The side pieces are 183 - 32 = 151 pixels high.
constexpr int kBodyHeight = kFootTop - kDialogTitleHeight;
// The title bar and foot middles are 304 - 2 x 10 = 284 pixels wide.
constexpr int kMiddleWidth = kDialogWidth - 2 * kSide;

// Fills a vertical gradient: title pieces start at the title-top colour, while other pieces have
// both stops at title-bottom and come out flat. roundLeft and roundRight each add a straight
// 1-pixel rim line on that edge.
QImage Frame(QSize size, bool title, bool roundLeft, bool roundRight) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0, title ? palette::kTitleTop : palette::kTitleBottom);
  fill.setColorAt(1, palette::kTitleBottom);
  painter.fillRect(image.rect(), fill);
  painter.setPen(palette::kRim);
  if (roundLeft) painter.drawLine(0, 0, 0, size.height() - 1);
  if (roundRight) painter.drawLine(size.width() - 1, 0, size.width() - 1, size.height() - 1);
  return image;
}

QImage TitleBar() {
  QImage image = Frame({kMiddleWidth, kDialogTitleHeight}, true, false, false);
  QPainter painter(&image);
  // The logo covers the bar's first 21 pixels after the 10-pixel corner piece.
  painter.setFont(SkinFont(12, true));
  painter.setPen(palette::kLabel);
  painter.drawText(QPoint(28, 20), QStringLiteral("Image Colour"));
  return image;
}

QImage Logo(QSize size, QColor background) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The mark is a square of the smaller side, centred; for 21 x 15 it is 15 x 15 at x 3, y 0.
  const qreal side = std::min(size.width(), size.height());
  const QRectF mark((size.width() - side) / 2, (size.height() - side) / 2, side, side);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette::kAccent);
  // Inset by half a pixel so the antialiased edge stays inside the square, with corners of radius
  // side / 5 (3 for a 15-pixel side).
  painter.drawRoundedRect(mark.adjusted(0.5, 0.5, -0.5, -0.5), side / 5, side / 5);
  // The letter is fitted 15% inside the mark on every side.
  DrawFittedCaption(painter, mark.adjusted(side * 0.15, side * 0.15, -side * 0.15, -side * 0.15), QStringLiteral("T"),
                    Qt::white, static_cast<int>(side));
  return image;
}

// A 20 x 20 icon on the dialog colour, with the glyph drawn in the 16 x 16 area inset 2 pixels.
QImage LabelIcon(Glyph glyph) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(palette::kDialog);
  QPainter painter(&image);
  DrawGlyph(painter, glyph, QRectF(2, 2, 16, 16), QColor(0x3a, 0x41, 0x4b));
  return image;
}

// Each dialog button gets a normal picture and an _over hover picture under BMP\.
void AddButton(SkinSet& set, const char* stem, QSize size, const QString& caption, QColor surround) {
  const Face face{Glyph::None, caption, {}};
  set.add(std::string("BMP\\") + stem + ".bmp", DrawKey(size, Look::Normal, face, surround, 4));
  set.add(std::string("BMP\\") + stem + "_over.bmp", DrawKey(size, Look::Hover, face, surround, 4));
}

// Ten 8 x 12 cells, 80 pixels in all, so digit d sits at x = 8 x d.
QImage DigitStrip() {
  QImage image(80, 12, QImage::Format_RGB32);
  image.fill(palette::kVideo);
  QPainter painter(&image);
  for (int digit = 0; digit < 10; ++digit)
    DrawFittedCaption(painter, QRectF(digit * 8, 0, 8, 12), QString::number(digit), palette::kLabel, 11);
  return image;
}

void RenderDialogs(SkinSet& set) {
  // The corner, side and foot pieces share the 10-pixel side width; only the outer edge of each
  // left or right piece gets the rim line.
  set.add("BMP\\TitleLeft.bmp", Frame({kSide, kDialogTitleHeight}, true, true, false));
  set.add("BMP\\TitleRight.bmp", Frame({kSide, kDialogTitleHeight}, true, false, true));
  set.add("BMP\\TilteBar_ess.bmp", TitleBar());
  set.add("BMP\\LeftSide_ess.bmp", Frame({kSide, kBodyHeight}, false, true, false));
  set.add("BMP\\RightSide_ess.bmp", Frame({kSide, kBodyHeight}, false, false, true));
  set.add("BMP\\BottomLeft.bmp", Frame({kSide, kFootHeight}, false, true, false));
  set.add("BMP\\BottomRight.bmp", Frame({kSide, kFootHeight}, false, false, true));
  set.add("BMP\\Bottom_ess.bmp", Frame({kMiddleWidth, kFootHeight}, false, false, false));
  // 21 x 15 on the title-top colour, the space the title bar's text leaves after the corner piece.
  set.add("BMP\\Player_Logo.bmp", Logo({21, 15}, palette::kTitleTop));
  AddButton(set, "Dialog_apply", {88, 25}, QStringLiteral("APPLY"), palette::kDialog);
  AddButton(set, "Dialog_ok", {44, 25}, QStringLiteral("CLOSE"), palette::kDialog);
  AddButton(set, "Dialog_default", {88, 25}, QStringLiteral("DEFAULT"), palette::kDialog);
  set.add("BMP\\Dialog_Brightness.bmp", LabelIcon(Glyph::Sun));
  set.add("BMP\\Dialog_Contrast.bmp", LabelIcon(Glyph::Contrast));
  set.add("BMP\\Dialog_Hue.bmp", LabelIcon(Glyph::Hue));

  set.add("BMP\\0123456789.bmp", DigitStrip());
}

// Registers the group during static initialisation; the returned flag only exists to make that
// call happen.
[[maybe_unused]] const bool kRegistered = RegisterGroup("dialogs", &RenderDialogs);

}  // namespace
}  // namespace tavix::skingen
