#pragma once

#include <QColor>
#include <QRect>
#include <QRegion>

#include <array>
#include <vector>

#include "platform/types.h"

// A point of a button outline.
struct CShapePoint {
  LONG x = 0;
  LONG y = 0;

  constexpr CShapePoint() = default;
  constexpr CShapePoint(LONG px, LONG py) : x(px), y(py) {}
  explicit CShapePoint(const POINT& point) : x(point.x), y(point.y) {}
  bool operator==(const CShapePoint&) const = default;
};

namespace tavix::gui {

// Outline kinds Generate draws.
constexpr int SHAPE_RECTANGLE = 0;
constexpr int SHAPE_DIAMOND = 1;
constexpr int SHAPE_ELLIPSE = 2;
constexpr int SHAPE_CAPSULE = 3;

}  // namespace tavix::gui

// Four concentric outlines ("rings") of a button, inset by 0, 1, 2 and 4 pixels, from
// which a window region can be cut. Buttons start with an empty set and stay rectangular.
class CButtonShape {
 public:
  static constexpr int kRingCount = 4;
  static constexpr std::array<LONG, kRingCount> kRingInsets = {0, 1, 2, 4};
  // A polygon region takes at most this many points.
  static constexpr std::size_t kMaxRegionPoints = 1024;

  int GetCount(int ring) const;
  CShapePoint GetPoint(int ring, int index) const;
  void SetPoint(int ring, int index, CShapePoint point);
  void InsertPoint(int ring, int index, CShapePoint point);
  void AppendPoint(int ring, CShapePoint point);
  void RemovePoint(int ring, int index);

  // All four rings hold points, as many in each.
  bool IsValid() const;
  // Appends each ring's first point where its last point differs from it.
  void Close();
  // Replaces the rings by the outline of the kind for a client rectangle (right and
  // bottom exclusive); the parameter is the point count of the round kinds.
  void Generate(const QRect& rect, int type, int parameter);
  // The polygon of a ring, alternate fill; empty for an empty ring.
  QRegion Region(int ring) const;

 private:
  bool valid(int ring, int index) const;
  std::array<std::vector<CShapePoint>, kRingCount> rings_;
};

namespace tavix::gui {

// The shading colour of an outline edge from a to b: a blend of c1 and c2 by the
// edge's direction, lightest for edges lit from the top left.
QColor EdgeShade(CShapePoint a, CShapePoint b, QColor c1, QColor c2);

}  // namespace tavix::gui
