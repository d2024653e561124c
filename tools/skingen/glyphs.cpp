/*
 * DrawGlyph maps the target box onto a 100 x 100 grid with a translate and a per-axis scale, then
 * draws the chosen Glyph in that grid with a Pen. The Pen holds the colour and a stroke width
 * already converted into grid units, so every line looks about the same pixel thickness whatever
 * the box size. Shapes used by several glyphs live in free helpers (Triangle, Magnifier, Focus,
 * Grid, Quad, Gear) that only draw through the Pen. The painter state is saved on entry and
 * restored at the end, so the caller's transform, pen and brush come back unchanged.
 */
#include "glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavix::skingen {
namespace {

// Glyphs are drawn on a 100 x 100 grid scaled to the box.
class Pen {
 public:
  // side is in pixels, and the painter is already scaled by side/100, so multiplying the pixel
  // width by 100/side gives grid units. For example side 40 gives 4 px, which is 10 units; side 10
  // gives 1.3 px, which is 13 units.
  Pen(QPainter& painter, QColor colour, qreal side) : painter_(painter), colour_(colour) {
    // At least 1.3 pixels, so small glyphs stay legible.
    stroke_ = std::max(1.3, side * 0.1) * 100.0 / side;
  }
  // Fills are drawn with no outline, so a filled shape covers exactly its path and is not widened
  // by the stroke.
  void fill(const QPainterPath& path) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colour_);
    painter_.drawPath(path);
  }
  // Closing the subpath joins the last point back to the first, so three points give a closed
  // triangle.
  void fillPolygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    fill(path);
  }
  void fillRect(qreal x, qreal y, qreal w, qreal h) { fill(Rect(x, y, w, h)); }
  // scale multiplies the base width. Round caps and joins give rounded line ends and corners. The
  // brush is cleared so closed paths such as rings and frames stay hollow.
  void stroke(const QPainterPath& path, qreal scale = 1.0) {
    painter_.setPen(QPen(colour_, stroke_ * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path);
  }
  void line(qreal x1, qreal y1, qreal x2, qreal y2, qreal scale = 1.0) {
    QPainterPath path({x1, y1});
    path.lineTo(x2, y2);
    stroke(path, scale);
  }
  // ring and disc build the same circle: ring strokes it and disc fills it.
  void ring(qreal cx, qreal cy, qreal r, qreal scale = 1.0) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    stroke(path, scale);
  }
  void disc(qreal cx, qreal cy, qreal r) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    fill(path);
  }
  void frame(qreal x, qreal y, qreal w, qreal h, qreal scale = 1.0) { stroke(Rect(x, y, w, h), scale); }
  // The width is in grid units, not pixels.
  qreal strokeWidth() const { return stroke_; }

  static QPainterPath Rect(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
  }

 private:
  // The Pen keeps only a reference, so it must not outlive the QPainter it was built on.
  QPainter& painter_;
  QColor colour_;
  // Base stroke width in grid units; stroke() scales it per call.
  qreal stroke_;
};

// With right true the apex is at the right middle, (x + w, y + h / 2); otherwise it is at the left
// middle. For example, Play's (24, 14, 62, 72) puts the apex at 86,50.
void Triangle(Pen& pen, qreal x, qreal y, qreal w, qreal h, bool right) {
  if (right)
    pen.fillPolygon({{x, y}, {x + w, y + h / 2}, {x, y + h}});
  else
    pen.fillPolygon({{x + w, y}, {x, y + h / 2}, {x + w, y + h}});
}

// sign 0 draws only the lens and handle. A positive sign adds a vertical bar to each mark, making
// a plus; a negative sign leaves a minus. count is how many marks sit inside the lens.
void Magnifier(Pen& pen, int sign, int count) {
  pen.ring(40, 40, 25);
  pen.line(58, 58, 88, 88, 1.4);
  if (sign == 0) return;
  // Two marks must share the lens, so each is shorter: a half-length of 7 at centres 31 and 49,
  // against 11 for a single mark at 40.
  const qreal half = count == 2 ? 7 : 11;
  for (int i = 0; i < count; ++i) {
    const qreal cx = count == 2 ? 31 + 18 * i : 40;
    pen.line(cx - half, 40, cx + half, 40, 0.8);
    if (sign > 0) pen.line(cx, 40 - half, cx, 40 + half, 0.8);
  }
}

void Focus(Pen& pen, bool near) {
  // Corner brackets of a viewfinder around a dot (near) or a ring (far).
  const qreal a = 10, b = 90, l = 22;
  // Each tuple is a corner and the inward directions of its two arms. For example (90, 10, -1, 1)
  // runs from 68,10 to the corner and then down to 90,32.
  for (auto [x, y, dx, dy] : {std::tuple{a, a, 1, 1}, {b, a, -1, 1}, {a, b, 1, -1}, {b, b, -1, -1}}) {
    QPainterPath path({x + dx * l, y});
    path.lineTo(x, y);
    path.lineTo(x, y + dy * l);
    pen.stroke(path);
  }
  if (near)
    pen.disc(50, 50, 13);
  else
    pen.ring(50, 50, 18);
}

// columns counts cells across and rows counts cells down, so Grid2x4 passes (4, 2). Dividers are
// evenly spaced in floating point; for example three columns put lines at about x 36.7 and 63.3. A
// count of 1 leaves just the frame.
void Grid(Pen& pen, int columns, int rows) {
  const qreal x0 = 10, y0 = 14, w = 80, h = 72;
  pen.frame(x0, y0, w, h);
  for (int c = 1; c < columns; ++c) pen.line(x0 + w * c / columns, y0, x0 + w * c / columns, y0 + h, 0.7);
  for (int r = 1; r < rows; ++r) pen.line(x0, y0 + h * r / rows, x0 + w, y0 + h * r / rows, 0.7);
}

// part must be 0 to 4: the four quarters in left-top, right-top, left-bottom, right-bottom order,
// then a centred quarter. The chosen rectangle is shrunk by 7 on each side; for example part 1
// becomes 57,21,28,22.
void Quad(Pen& pen, int part) {
  pen.frame(8, 14, 84, 72, 0.8);
  const QRectF quarters[] = {{8, 14, 42, 36}, {50, 14, 42, 36}, {8, 50, 42, 36}, {50, 50, 42, 36}, {29, 32, 42, 36}};
  const QRectF q = quarters[part].adjusted(7, 7, -7, -7);
  pen.fillRect(q.x(), q.y(), q.width(), q.height());
}

// Sixteen steps pi/8 apart alternate between a tip radius of 44 and a root radius of 33. Each step
// adds two points 0.17 rad either side of its angle, which gives each tooth a flat top.
void Gear(Pen& pen) {
  QPainterPath teeth;
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth * 2; ++i) {
    const qreal angle = i * std::numbers::pi / kTeeth;
    const qreal r = i % 2 == 0 ? 44 : 33;
    for (qreal side : {-0.17, 0.17}) {
      const QPointF p(50 + r * std::cos(angle + side), 50 + r * std::sin(angle + side));
      // Only the very first point starts the path; every later point extends it.
      if (teeth.elementCount() == 0)
        teeth.moveTo(p);
      else
        teeth.lineTo(p);
    }
  }
  teeth.closeSubpath();
  teeth.addEllipse(QPointF(50, 50), 13, 13);
  // Odd-even filling leaves the hub circle unfilled inside the toothed outline, whatever direction
  // the two outlines run.
  teeth.setFillRule(Qt::OddEvenFill);
  pen.fill(teeth);
}

}  // namespace

// Translating before scaling keeps the box origin in device units. The scale is per axis, so a
// non-square box stretches the glyph, while the Pen is sized from the smaller side.
void DrawGlyph(QPainter& painter, Glyph glyph, const QRectF& box, QColor colour) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  painter.scale(box.width() / 100.0, box.height() / 100.0);
  Pen pen(painter, colour, std::min(box.width(), box.height()));
  switch (glyph) {
    // None draws nothing, but the painter is still saved and restored.
    case Glyph::None:
      break;
    case Glyph::Play:
      Triangle(pen, 24, 14, 62, 72, true);
      break;
    case Glyph::Pause:
      pen.fillRect(22, 16, 20, 68);
      pen.fillRect(58, 16, 20, 68);
      break;
    case Glyph::Stop:
      pen.fillRect(20, 20, 60, 60);
      break;
    case Glyph::Record:
      pen.disc(50, 50, 32);
      break;
    case Glyph::Rewind:
      Triangle(pen, 6, 20, 44, 60, false);
      Triangle(pen, 50, 20, 44, 60, false);
      break;
    case Glyph::Fast:
      Triangle(pen, 6, 20, 44, 60, true);
      Triangle(pen, 50, 20, 44, 60, true);
      break;
    case Glyph::Slow:
      Triangle(pen, 14, 20, 50, 60, true);
      pen.fillRect(70, 20, 14, 60);
      break;
    case Glyph::Enter: {
      QPainterPath path({80, 16});
      path.lineTo(80, 58);
      path.lineTo(26, 58);
      pen.stroke(path, 1.2);
      // The arrow head spans x 8 to 34, and its apex at 8,58 lines up with the stroke, which ends
      // at 26,58 (38 + 40 / 2 = 58).
      Triangle(pen, 8, 38, 26, 40, false);
      break;
    }
    case Glyph::Left:
      Triangle(pen, 18, 14, 56, 72, false);
      break;
    case Glyph::Right:
      Triangle(pen, 26, 14, 56, 72, true);
      break;
    case Glyph::Up:
      pen.fillPolygon({{14, 78}, {50, 22}, {86, 78}});
      break;
    case Glyph::Down:
      pen.fillPolygon({{14, 22}, {50, 78}, {86, 22}});
      break;
    case Glyph::Menu:
      for (qreal y : {24.0, 50.0, 76.0}) pen.line(16, y, 84, y, 1.1);
      break;
    case Glyph::ZoomIn:
      Magnifier(pen, 1, 1);
      break;
    case Glyph::ZoomOut:
      Magnifier(pen, -1, 1);
      break;
    case Glyph::ZoomInTwice:
      Magnifier(pen, 1, 2);
      break;
    case Glyph::ZoomOutTwice:
      Magnifier(pen, -1, 2);
      break;
    case Glyph::Search:
      Magnifier(pen, 0, 0);
      break;
    case Glyph::FocusNear:
      Focus(pen, true);
      break;
    case Glyph::FocusFar:
      Focus(pen, false);
      break;
    case Glyph::Plus:
      pen.line(50, 18, 50, 82, 1.3);
      pen.line(18, 50, 82, 50, 1.3);
      break;
    case Glyph::Minus:
      pen.line(18, 50, 82, 50, 1.3);
      break;
    case Glyph::Lock: {
      // The arc starts at the left point of the 36-wide circle and sweeps over the top to 68,30.
      // The legs then run down to y 46, overlapping the body, which starts at y 44.
      QPainterPath shackle({32, 46});
      shackle.lineTo(32, 32);
      shackle.arcTo(32, 12, 36, 36, 180, -180);
      shackle.lineTo(68, 46);
      pen.stroke(shackle);
      pen.fillRect(22, 44, 56, 44);
      break;
    }
    case Glyph::Grid2:
      Grid(pen, 2, 2);
      break;
    case Glyph::Grid3:
      Grid(pen, 3, 3);
      break;
    case Glyph::Grid4:
      Grid(pen, 4, 4);
      break;
    // Grid takes columns first, so this gives four columns and two rows.
    case Glyph::Grid2x4:
      Grid(pen, 4, 2);
      break;
    case Glyph::Pip:
      pen.frame(8, 14, 84, 72);
      pen.fillRect(52, 50, 32, 28);
      break;
    case Glyph::Pop:
      pen.frame(6, 24, 42, 52);
      pen.frame(52, 24, 42, 52);
      break;
    // arcMoveTo places the start at 60 degrees without drawing a line from the origin. The
    // 290-degree sweep ends at 350 degrees, leaving a 70-degree opening.
    case Glyph::Reboot: {
      QPainterPath arc;
      arc.arcMoveTo(18, 18, 64, 64, 60);
      arc.arcTo(18, 18, 64, 64, 60, 290);
      pen.stroke(arc, 1.1);
      pen.fillPolygon({{60, 8}, {82, 26}, {56, 34}});
      break;
    }
    case Glyph::Power: {
      QPainterPath arc;
      // Sweeping 300 degrees from 60 ends at 360, leaving a 60-degree opening between 0 and 60
      // degrees.
      arc.arcMoveTo(16, 18, 68, 68, 60);
      arc.arcTo(16, 18, 68, 68, 60, 300);
      pen.stroke(arc, 1.2);
      pen.line(50, 10, 50, 50, 1.2);
      break;
    }
    case Glyph::Minimise:
      pen.line(20, 72, 80, 72, 1.4);
      break;
    case Glyph::FullScreen:
      pen.frame(18, 22, 64, 56, 1.1);
      pen.line(18, 30, 82, 30, 1.1);
      break;
    case Glyph::Close:
      pen.line(22, 22, 78, 78, 1.3);
      pen.line(78, 22, 22, 78, 1.3);
      break;
    case Glyph::Help: {
      QPainterPath hook;
      // The hook sweeps clockwise for 230 degrees from 160 degrees, then drops to the stem end at
      // 50,62; the dot sits below it at y 82.
      hook.arcMoveTo(30, 12, 40, 36, 160);
      hook.arcTo(30, 12, 40, 36, 160, -230);
      hook.lineTo(50, 62);
      pen.stroke(hook, 1.2);
      pen.disc(50, 82, 7);
      break;
    }
    case Glyph::Bolt:
      pen.fillPolygon({{58, 4}, {20, 56}, {46, 56}, {38, 96}, {80, 40}, {54, 40}});
      break;
    case Glyph::PtzDome:
      // Pan and tilt: four arrow heads around the lens.
      pen.fillPolygon({{50, 2}, {70, 26}, {30, 26}});
      pen.fillPolygon({{50, 98}, {70, 74}, {30, 74}});
      pen.fillPolygon({{2, 50}, {26, 30}, {26, 70}});
      pen.fillPolygon({{98, 50}, {74, 30}, {74, 70}});
      pen.disc(50, 50, 13);
      break;
    case Glyph::Bell: {
      QPainterPath bell;
      bell.moveTo(18, 74);
      bell.cubicTo(30, 62, 24, 16, 50, 14);
      bell.cubicTo(76, 16, 70, 62, 82, 74);
      bell.closeSubpath();
      pen.fill(bell);
      pen.disc(50, 84, 9);
      break;
    }
    case Glyph::Person: {
      pen.disc(50, 30, 18);
      QPainterPath body;
      body.moveTo(14, 96);
      body.cubicTo(14, 54, 86, 54, 86, 96);
      body.closeSubpath();
      pen.fill(body);
      break;
    }
    case Glyph::Camera: {
      QPainterPath body;
      // Odd-even filling turns the lens circle into a hole in the body, and the smaller disc is
      // then filled inside that hole.
      body.addRoundedRect(8, 30, 84, 56, 8, 8);
      body.addRect(34, 18, 32, 14);
      body.addEllipse(QPointF(50, 58), 18, 18);
      body.setFillRule(Qt::OddEvenFill);
      pen.fill(body);
      pen.disc(50, 58, 9);
      break;
    }
    case Glyph::Gear:
      Gear(pen);
      break;
    case Glyph::Link:
    case Glyph::LinkOff: {
      // LinkOff moves each link 8 units outward and draws two short break marks in place of the
      // bridge between the links.
      const bool off = glyph == Glyph::LinkOff;
      const qreal gap = off ? 8 : 0;
      QPainterPath left, right;
      left.addRoundedRect(6 - gap, 34, 50, 32, 16, 16);
      right.addRoundedRect(44 + gap, 34, 50, 32, 16, 16);
      pen.stroke(left, 1.1);
      pen.stroke(right, 1.1);
      if (off) {
        pen.line(50, 10, 44, 26, 0.8);
        pen.line(50, 90, 56, 74, 0.8);
      } else {
        pen.line(34, 50, 66, 50, 1.1);
      }
      break;
    }
    // Palette and Contrast share this drawing: a ring with its left half filled. The arc runs from
    // the top at 90 degrees through 180 degrees to the bottom, and the close goes straight back
    // up.
    case Glyph::Palette:
    case Glyph::Contrast: {
      pen.ring(50, 50, 36);
      QPainterPath half;
      half.moveTo(50, 14);
      half.arcTo(14, 14, 72, 72, 90, 180);
      half.closeSubpath();
      pen.fill(half);
      break;
    }
    case Glyph::Sun:
      pen.disc(50, 50, 18);
      // There are eight rays at 45-degree steps, each running from radius 28 to 42, outside the
      // disc of radius 18.
      for (int i = 0; i < 8; ++i) {
        const qreal a = i * std::numbers::pi / 4;
        pen.line(50 + 28 * std::cos(a), 50 + 28 * std::sin(a), 50 + 42 * std::cos(a), 50 + 42 * std::sin(a), 0.8);
      }
      break;
    case Glyph::Hue: {
      QPainterPath drop;
      drop.moveTo(50, 8);
      drop.cubicTo(64, 34, 80, 48, 80, 64);
      // The arc runs from the right point at 80,64 under the bottom to the left point at 20,64,
      // forming the drop's round base.
      drop.arcTo(20, 34, 60, 60, 0, -180);
      drop.cubicTo(20, 48, 36, 34, 50, 8);
      pen.fill(drop);
      break;
    }
    case Glyph::ChevronDown:
      // Each chevron is 24 units tall, so the two down chevrons have their points at y 46 and 74.
      for (qreal y : {22.0, 50.0}) {
        QPainterPath path({18, y});
        path.lineTo(50, y + 24);
        path.lineTo(82, y);
        pen.stroke(path, 1.2);
      }
      break;
    case Glyph::ChevronUp:
      for (qreal y : {48.0, 76.0}) {
        QPainterPath path({18, y});
        path.lineTo(50, y - 24);
        path.lineTo(82, y);
        pen.stroke(path, 1.2);
      }
      break;
    case Glyph::FullFrame:
      pen.frame(8, 14, 84, 72, 0.8);
      pen.fillRect(16, 22, 68, 56);
      break;
    case Glyph::QuadLeftTop:
      Quad(pen, 0);
      break;
    case Glyph::QuadRightTop:
      Quad(pen, 1);
      break;
    case Glyph::QuadLeftBottom:
      Quad(pen, 2);
      break;
    case Glyph::QuadRightBottom:
      Quad(pen, 3);
      break;
    case Glyph::QuadCentre:
      Quad(pen, 4);
      break;
    case Glyph::MirrorH:
      pen.line(50, 8, 50, 92, 0.7);
      Triangle(pen, 6, 28, 36, 44, false);
      Triangle(pen, 58, 28, 36, 44, true);
      break;
    case Glyph::MirrorV:
      pen.line(8, 50, 92, 50, 0.7);
      pen.fillPolygon({{28, 42}, {50, 6}, {72, 42}});
      pen.fillPolygon({{28, 58}, {50, 94}, {72, 58}});
      break;
  }
  // This pairs with the save() at the top, so the translate, scale and pen settings do not leak to
  // the caller.
  painter.restore();
}

}  // namespace tavix::skingen
