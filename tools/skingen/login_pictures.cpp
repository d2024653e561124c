// The login window's pictures (BMP\LOGIN\...): a dark title bar and frame around a light
// body, so the window's blue failure text and light-blue progress track read well.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <functional>
#include <string>

#include "glyphs.h"
#include "skin_registry.h"
#include "skin_style.h"

namespace tavix::skingen {
namespace {

constexpr int kWidth = 304;
constexpr int kHeight = 341;
constexpr int kLoginTitleHeight = 34;
constexpr int kBottomTop = 319;

const QColor kBody{0xe9, 0xec, 0xf0};
const QColor kBodyShade{0xd5, 0xda, 0xe1};
const QColor kCaption{0x3a, 0x41, 0x4b};
// The window paints its progress track in this colour; the running picture sits on it.
const QColor kTrack{0x9d, 0xd8, 0xf4};

// The whole window as one picture; the frame pieces are cut from it, so they meet
// without seams wherever the window stretches them to.
QColor titleColour(int y) {
  const qreal t = std::clamp(y / qreal(kLoginTitleHeight - 1), 0.0, 1.0);
  const QColor a = palette::kTitleTop, b = palette::kTitleBottom;
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t);
}

void paintTitleRows(QPainter& p, int width) {
  for (int y = 0; y < kLoginTitleHeight; ++y) {
    p.setPen(titleColour(y));
    p.drawLine(0, y, width - 1, y);
  }
}

// The accent colour from top to bottom of a shape `height` high.
QLinearGradient accentFill(int height) {
  QLinearGradient fill(0, 0, 0, height);
  fill.setColorAt(0, palette::kAccentTop);
  fill.setColorAt(1, palette::kAccentBottom);
  return fill;
}

void drawTitle(QPainter& p) {
  paintTitleRows(p, kWidth);
  p.setPen(palette::kEdge);
  p.drawLine(0, kLoginTitleHeight - 1, kWidth - 1, kLoginTitleHeight - 1);
}

void drawFrameSides(QPainter& p) {
  QLinearGradient left(0, 0, 21, 0);
  left.setColorAt(0, palette::kTitleBottom);
  left.setColorAt(1, palette::kTitleTop);
  p.fillRect(QRect(0, kLoginTitleHeight, 21, kBottomTop - kLoginTitleHeight), left);
  QLinearGradient right(278, 0, kWidth, 0);
  right.setColorAt(0, palette::kTitleTop);
  right.setColorAt(1, palette::kTitleBottom);
  p.fillRect(QRect(278, kLoginTitleHeight, 26, kBottomTop - kLoginTitleHeight), right);
  QLinearGradient bottom(0, kBottomTop, 0, kHeight);
  bottom.setColorAt(0, palette::kTitleTop);
  bottom.setColorAt(1, palette::kTitleBottom);
  p.fillRect(QRect(0, kBottomTop, kWidth, kHeight - kBottomTop), bottom);
  // A thin rim where the body meets the frame.
  p.setPen(palette::kEdge);
  p.drawRect(QRect(20, kLoginTitleHeight - 1, 258, kBottomTop - kLoginTitleHeight + 1));
}

void drawTitleText(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  // A small lens mark, then the program's name.
  p.setPen(Qt::NoPen);
  p.setBrush(palette::kAccent);
  p.drawEllipse(QRectF(27, 15, 14, 14));
  p.setBrush(titleColour(22));
  p.drawEllipse(QRectF(31, 19, 6, 6));
  p.setFont(SkinFont(14, true));
  p.setPen(palette::kLabel);
  p.drawText(QPointF(47, 27), QStringLiteral("Tavix"));
  p.setFont(SkinFont(12, false));
  p.setPen(palette::kLabelRestricted.lighter(150));
  p.drawText(QPointF(94, 27), QStringLiteral("Login"));
}

struct Caption {
  QRect box;
  const char* text;
  Qt::Alignment align;
};

// Names under the tool buttons and beside Connect and Cancel, which carry only symbols.
constexpr Caption kCaptions[] = {
    {{24, 85, 46, 13}, "Address", Qt::AlignHCenter}, {{74, 85, 46, 13}, "Search", Qt::AlignHCenter},
    {{124, 85, 46, 13}, "Player", Qt::AlignHCenter}, {{174, 85, 46, 13}, "Copy", Qt::AlignHCenter},
    {{222, 85, 50, 13}, "Upgrade", Qt::AlignHCenter}, {{88, 283, 70, 16}, "Connect", Qt::AlignLeft},
    {{140, 283, 70, 16}, "Cancel", Qt::AlignRight},
};

void drawBody(QPainter& p) {
  QLinearGradient body(0, kLoginTitleHeight, 0, kBottomTop);
  body.setColorAt(0, kBody);
  body.setColorAt(1, kBodyShade);
  p.fillRect(QRect(21, kLoginTitleHeight, 257, kBottomTop - kLoginTitleHeight), body);
  // A groove above the two commands.
  p.setPen(kBodyShade.darker(115));
  p.drawLine(30, 264, 268, 264);
  p.setPen(Qt::white);
  p.drawLine(30, 265, 268, 265);
  p.setRenderHint(QPainter::Antialiasing);
  for (const Caption& c : kCaptions) {
    p.setFont(SkinFont(c.align == Qt::AlignHCenter ? 10 : 13, true));
    p.setPen(kCaption);
    p.drawText(c.box, c.align | Qt::AlignVCenter, QString::fromLatin1(c.text));
  }
}

QImage drawWindow() {
  QImage window(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&window);
  drawTitle(p);
  drawFrameSides(p);
  drawBody(p);
  drawTitleText(p);
  return window;
}

// The version digits sit on the lower title strip from 182,13 in 10 x 20 cells.
QImage drawDigit(const QString& character) {
  QImage cell(10, 20, QImage::Format_RGB32);
  QPainter p(&cell);
  for (int y = 0; y < 20; ++y) {
    p.setPen(titleColour(13 + y));
    p.drawLine(0, y, 9, y);
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(SkinFont(13, true));
  p.setPen(palette::kLabelRestricted.lighter(160));
  p.drawText(QRect(0, 0, 10, 19), Qt::AlignCenter, character);
  return cell;
}

// A block of the accent colour on the track; the window moves it by half its width.
QImage drawRunning() {
  QImage running(20, 8, QImage::Format_RGB32);
  running.fill(kTrack);
  QPainter p(&running);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(accentFill(8));
  p.drawRoundedRect(QRectF(1, 0.5, 18, 7), 3, 3);
  return running;
}

using Icon = std::function<void(QPainter&, const QRectF&, QColor)>;

void bookIcon(QPainter& p, const QRectF& r, QColor c) {
  p.setPen(QPen(c, 1.6));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(r.adjusted(2, 0, -2, 0), 1.5, 1.5);
  p.drawLine(QPointF(r.left() + 5, r.top()), QPointF(r.left() + 5, r.bottom()));
  for (qreal y : {0.3, 0.5, 0.7}) {
    const qreal at = r.top() + r.height() * y;
    p.drawLine(QPointF(r.left() + 8, at), QPointF(r.right() - 4, at));
  }
}

void copyIcon(QPainter& p, const QRectF& r, QColor c) {
  p.setPen(QPen(c, 1.6));
  p.setBrush(Qt::NoBrush);
  const QSizeF sheet(r.width() * 0.62, r.height() * 0.72);
  p.drawRoundedRect(QRectF(r.topLeft() + QPointF(1, 1), sheet), 1.5, 1.5);
  const QRectF front(r.bottomRight() - QPointF(sheet.width() + 1, sheet.height() + 1), sheet);
  p.setBrush(palette::kKeyBottom);
  p.drawRoundedRect(front, 1.5, 1.5);
}

void upgradeIcon(QPainter& p, const QRectF& r, QColor c) {
  p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const qreal mid = r.center().x();
  p.drawLine(QPointF(mid, r.top() + 1), QPointF(mid, r.bottom() - 5));
  p.drawPolyline(QPolygonF({QPointF(mid - 4.5, r.bottom() - 9.5), QPointF(mid, r.bottom() - 5),
                            QPointF(mid + 4.5, r.bottom() - 9.5)}));
  p.drawPolyline(QPolygonF({QPointF(r.left() + 1, r.bottom() - 5), QPointF(r.left() + 1, r.bottom()),
                            QPointF(r.right() - 1, r.bottom()), QPointF(r.right() - 1, r.bottom() - 5)}));
}

Icon glyphIcon(Glyph glyph) {
  return [glyph](QPainter& p, const QRectF& r, QColor c) { DrawGlyph(p, glyph, r, c); };
}

// A command button: a key in three looks with its symbol.
struct Command {
  const char* name;  // BMP\LOGIN\<name>.bmp, _over, _down
  int side;
  Icon icon;
  bool primary;
};

QImage drawCommand(const Command& command, Look look) {
  const QSize size(command.side, command.side);
  QImage key = DrawKey(size, look, Face{}, kBody, 5);
  QPainter p(&key);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal inset = command.side * 0.24;
  QRectF box(inset, inset, command.side - 2 * inset, command.side - 2 * inset);
  if (look == Look::Pressed) box.translate(1, 1);
  command.icon(p, box, LabelColour(look));
  return key;
}

// A picture label in front of an edit: the symbol on the light body, in the frame colour.
QImage drawLabel(const Icon& icon) {
  QImage label(28, 28, QImage::Format_RGB32);
  label.fill(kBody);
  QPainter p(&label);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(palette::kKeyBottom);
  p.drawRoundedRect(QRectF(1, 1, 26, 26), 5, 5);
  icon(p, QRectF(6, 6, 16, 16), palette::kLabel);
  return label;
}

void portIcon(QPainter& p, const QRectF& r, QColor c) {
  p.setFont(SkinFont(static_cast<int>(r.height()), true));
  p.setPen(c);
  p.drawText(r.adjusted(-2, -1, 2, 1), Qt::AlignCenter, QStringLiteral("#"));
}

void ipIcon(QPainter& p, const QRectF& r, QColor c) {
  p.setPen(QPen(c, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
  p.drawEllipse(r.adjusted(r.width() * 0.28, 0.5, -r.width() * 0.28, -0.5));
  p.drawLine(QPointF(r.left() + 0.5, r.center().y()), QPointF(r.right() - 0.5, r.center().y()));
}

void RenderLoginPictures(SkinSet& set) {
  const QImage window = drawWindow();
  // The frame pictures, cut from the whole window at the rectangles they are drawn into.
  struct Piece {
    const char* name;
    QRect rect;
  };
  const Piece pieces[] = {
      {"spacer", {0, 0, kWidth, kHeight}},    {"left_top", {0, 0, 21, 34}},     {"right_top", {278, 0, 26, 34}},
      {"top_middle1", {21, 0, 257, 12}},      {"top_middle2", {21, 12, 257, 22}}, {"left_middle", {0, 34, 21, 285}},
      {"right_middle", {278, 34, 26, 285}},   {"left_down", {0, 319, 25, 22}},  {"right_down", {280, 319, 24, 22}},
      {"down_middle", {25, 319, 255, 22}},
  };
  for (const Piece& piece : pieces) {
    set.add(std::string("BMP\\LOGIN\\") + piece.name + ".bmp", window.copy(piece.rect));
  }
  set.add("BMP\\LOGIN\\running.bmp", drawRunning());
  for (int digit = 0; digit <= 9; ++digit) {
    set.add("BMP\\LOGIN\\login_" + std::to_string(digit) + ".bmp", drawDigit(QString::number(digit)));
  }
  set.add("BMP\\LOGIN\\login_point.bmp", drawDigit(QStringLiteral(".")));

  const Command commands[] = {
      {"address", 34, bookIcon, false},
      {"search", 34, glyphIcon(Glyph::Search), false},
      {"player", 34, glyphIcon(Glyph::Play), false},
      {"download", 34, upgradeIcon, false},
      {"copy", 34, copyIcon, false},
      {"enter", 32, glyphIcon(Glyph::Enter), true},
      {"cancel", 32, glyphIcon(Glyph::Close), false},
  };
  for (const Command& command : commands) {
    const std::string base = std::string("BMP\\LOGIN\\") + command.name;
    // The window names the normal picture of Upgrade "download.BMP".
    const std::string normal = base + (std::string(command.name) == "download" ? ".BMP" : ".bmp");
    set.add(normal, drawCommand(command, command.primary ? Look::On : Look::Normal));
    set.add(base + "_over.bmp", drawCommand(command, command.primary ? Look::OnHover : Look::Hover));
    set.add(base + "_down.bmp", drawCommand(command, Look::Pressed));
  }

  set.add("BMP\\LOGIN\\name.BMP", drawLabel(glyphIcon(Glyph::Person)));
  set.add("BMP\\LOGIN\\password.BMP", drawLabel(glyphIcon(Glyph::Lock)));
  set.add("BMP\\LOGIN\\ip.BMP", drawLabel(ipIcon));
  set.add("BMP\\LOGIN\\port.BMP", drawLabel(portIcon));
}

[[maybe_unused]] const bool kRegistered = RegisterGroup("login", &RenderLoginPictures);

}  // namespace
}  // namespace tavix::skingen
