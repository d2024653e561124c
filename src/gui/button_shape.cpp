/*
 * Computes the outlines of shaped buttons. Generate turns a client rectangle into four concentric
 * rings of one kind, each moved inward by its kRingInsets value, and Close then repeats each
 * ring's first point at its end. Region turns one ring into a QRegion with odd-even fill. The
 * point accessors edit single rings and ignore bad ring numbers or indexes. EdgeShade picks a
 * colour for each outline edge from that edge's direction.
 */
#include "gui/button_shape.h"

#include <QPolygon>

#include <cmath>
#include <numbers>

using tavix::gui::SHAPE_CAPSULE;
using tavix::gui::SHAPE_DIAMOND;
using tavix::gui::SHAPE_ELLIPSE;
using tavix::gui::SHAPE_RECTANGLE;

namespace {

constexpr double kPi = std::numbers::pi;

LONG Round(double value) { return static_cast<LONG>(value + 0.5); }

// The client rectangle as the outline math takes it: inclusive right and bottom.
struct Box {
  LONG left, top, right, bottom;
  // Right and bottom are inclusive, so a 100-pixel span from 0 to 99 has width 99.
  LONG width() const { return right - left; }
  LONG height() const { return bottom - top; }
};

// Screen y grows downward, so a growing angle moves clockwise on screen.
CShapePoint OnCircle(double angle, double radius, double cx, double cy) {
  return {Round(std::cos(angle) * radius + cx), Round(std::sin(angle) * radius + cy)};
}

}  // namespace

bool CButtonShape::valid(int ring, int index) const {
  // Only existing points pass this check; InsertPoint also accepts index == size, which appends.
  return ring >= 0 && ring < kRingCount && index >= 0 && index < static_cast<int>(rings_[ring].size());
}

int CButtonShape::GetCount(int ring) const {
  return ring >= 0 && ring < kRingCount ? static_cast<int>(rings_[ring].size()) : 0;
}

CShapePoint CButtonShape::GetPoint(int ring, int index) const {
  return valid(ring, index) ? rings_[ring][index] : CShapePoint{};
}

void CButtonShape::SetPoint(int ring, int index, CShapePoint point) {
  if (valid(ring, index)) rings_[ring][index] = point;
}

void CButtonShape::InsertPoint(int ring, int index, CShapePoint point) {
  if (ring < 0 || ring >= kRingCount || index < 0 || index > static_cast<int>(rings_[ring].size())) return;
  rings_[ring].insert(rings_[ring].begin() + index, point);
}

void CButtonShape::AppendPoint(int ring, CShapePoint point) {
  if (ring >= 0 && ring < kRingCount) rings_[ring].push_back(point);
}

void CButtonShape::RemovePoint(int ring, int index) {
  if (valid(ring, index)) rings_[ring].erase(rings_[ring].begin() + index);
}

bool CButtonShape::IsValid() const {
  for (const auto& ring : rings_)
    if (ring.empty() || ring.size() != rings_[0].size()) return false;
  return true;
}

void CButtonShape::Close() {
  for (auto& ring : rings_)
    if (!ring.empty() && !(ring.back() == ring.front())) ring.push_back(ring.front());
}

void CButtonShape::Generate(const QRect& rect, int type, int parameter) {
  for (auto& ring : rings_) ring.clear();
  // A 100×50 rectangle at 0,0 becomes left 0, top 0, right 99, bottom 49.
  Box r{rect.left(), rect.top(), rect.left() + rect.width() - 1, rect.top() + rect.height() - 1};
  if (type == SHAPE_DIAMOND) {
    // Square and centred, measured from the client origin.
    if (r.bottom < r.right) {
      // r.right and r.bottom serve as sizes here: for 100×50, left = Round(50 / 2.0) = 25 and
      // right = 25 + 49 = 74, centred in 0..99.
      r.left = Round((r.right - r.bottom) / 2.0);
      r.right = r.left + r.bottom;
    } else {
      r.top = Round((r.bottom - r.right) / 2.0);
      r.bottom = r.top + r.right;
    }
  }
  const LONG w = r.width(), h = r.height();
  for (int k = 0; k < kRingCount; ++k) {
    const LONG d = kRingInsets[k];
    auto& ring = rings_[k];
    switch (type) {
      case SHAPE_RECTANGLE:
        ring = {
            {r.left + d, r.top + d}, {r.right - d, r.top + d}, {r.right - d, r.bottom - d}, {r.left + d, r.bottom - d}};
        break;
      case SHAPE_DIAMOND:
        // The points are the midpoints of the left, top, right and bottom sides, in clockwise
        // order.
        ring = {{r.left + d, r.top + h / 2},
                {r.left + w / 2, r.top + d},
                {r.right - d, r.top + h / 2},
                {r.left + w / 2, r.bottom - d}};
        break;
      case SHAPE_ELLIPSE: {
        // Halving is done in integers first: w = 99 gives cx = 49.
        const double cx = r.left + w / 2, cy = r.top + h / 2;
        // The radius follows the shorter side: for 100×50, cy = 24, so ring 3 (inset 4) has radius
        // 20.
        const double radius = (r.right > r.bottom ? cy : cx) - d;
        // With a parameter below 2, the count follows the size: 24 points for 100×50.
        const int n = parameter >= 2 ? parameter : Round(r.right > r.bottom ? cy : cx);
        for (int j = 0; j < n; ++j) ring.push_back(OnCircle(2 * kPi * j / n, radius, cx, cy));
        break;
      }
      case SHAPE_CAPSULE: {
        const bool horizontal = r.right > r.bottom;
        // c is the centre on the short axis. With no parameter it also sets the point count, and
        // the end caps' radius is c − d.
        const double c = horizontal ? r.top + h / 2 : r.left + w / 2;
        const double radius = c - d;
        const int n = parameter > 0 ? parameter : Round(c);
        if (n <= 0) break;
        // For a wide shape the arcs are centred at (right − c, c) and (c, c); for a tall one at
        // (c, bottom − c) and (c, c).
        const double first[2] = {horizontal ? r.right - c : c, horizontal ? c : r.bottom - c};
        const double turn = horizontal ? 3 * kPi / 2 : 0;
        // The first arc covers half a turn plus its end point. For 100×50, n = 24, i runs 0..12
        // and the arc goes from top through right to bottom. The second arc, i from 12 to 24, goes
        // through the left back to the top, and the straight sides join the two arcs.
        for (int i = 0; i < Round(n / 2.0 + 1); ++i)
          ring.push_back(OnCircle(2 * kPi * i / n + turn, radius, first[0], first[1]));
        for (int i = Round(n / 2.0); i <= n; ++i) ring.push_back(OnCircle(2 * kPi * i / n + turn, radius, c, c));
        break;
      }
      default:
        break;
    }
  }
  // After closing, a rectangle ring holds 5 points and an elliptical one n + 1.
  Close();
}

QRegion CButtonShape::Region(int ring) const {
  if (ring < 0 || ring >= kRingCount || rings_[ring].empty()) return {};
  QPolygon polygon;
  // Points past kMaxRegionPoints are dropped from the polygon.
  for (std::size_t i = 0; i < rings_[ring].size() && i < kMaxRegionPoints; ++i)
    polygon << QPoint(rings_[ring][i].x, rings_[ring][i].y);
  return QRegion(polygon, Qt::OddEvenFill);
}

namespace tavix::gui {

QColor EdgeShade(CShapePoint a, CShapePoint b, QColor c1, QColor c2) {
  // f below is c2's weight. An edge running up and right gets f = 1 and one running down and left
  // gets 0. Rightward or upward edges get about 0.85, leftward or downward ones about 0.15, so on
  // a clockwise ring the top and left edges lean toward c2.
  double direction = std::atan2(static_cast<double>(a.x - b.x), static_cast<double>(b.y - a.y));
  if (direction < 0) direction += 2 * kPi;
  const double angle = 2 * kPi - direction;
  const double f = (std::cos(std::abs(3 * kPi / 4 - angle)) + 1) / 2;
  // The cast truncates each blended channel toward zero.
  const auto blend = [f](int one, int two) { return static_cast<int>(f * two + (1 - f) * one); };
  return QColor(blend(c1.red(), c2.red()), blend(c1.green(), c2.green()), blend(c1.blue(), c2.blue()));
}

}  // namespace tavix::gui
