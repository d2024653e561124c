/*
 * Checks CButtonShape's point rings against worked tables. Generate fills the rings for a rect, a
 * kind and a parameter, and Ring reads one ring back through GetCount and GetPoint. The tests also
 * edit rings point by point, check EdgeShade's grey for each edge direction, and check that
 * CVtxButton cuts its mask to the outer ring. A second button given the first one's shape() must
 * end up with the same mask.
 */
#include "gui/button_shape.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/vtx_button.h"

using tavix::gui::EdgeShade;
using tavix::gui::SHAPE_CAPSULE;
using tavix::gui::SHAPE_DIAMOND;
using tavix::gui::SHAPE_ELLIPSE;
using tavix::gui::SHAPE_RECTANGLE;

namespace {

// Copies ring `ring` in order, taking its length from GetCount, so rows can compare whole rings
// with one EXPECT_EQ.
std::vector<CShapePoint> Ring(const CButtonShape& shape, int ring) {
  std::vector<CShapePoint> points;
  for (int i = 0; i < shape.GetCount(ring); ++i) points.push_back(shape.GetPoint(ring, i));
  return points;
}

// One table row: a label for failure output, the rect, kind and parameter given to Generate, the
// index of the ring to read, and that ring's expected points.
struct ShapeCase {
  const char* what;
  QRect rect;
  int type, parameter, ring;
  std::vector<CShapePoint> points;
};

TEST(ButtonShape, GeneratesClosedRingsOfEachKind) {
  // Every expected ring repeats its first point at the end, so a generated ring is closed. The
  // outer rectangle of a 10 by 6 rect runs to (9, 5), the last pixel inside it. The four-point
  // circle starts at its rightmost point and goes through the bottom first.
  const ShapeCase cases[] = {
      {"rectangle", {0, 0, 10, 6}, SHAPE_RECTANGLE, 0, 0, {{0, 0}, {9, 0}, {9, 5}, {0, 5}, {0, 0}}},
      {"rectangle inset 4", {0, 0, 10, 6}, SHAPE_RECTANGLE, 0, 3, {{4, 4}, {5, 4}, {5, 1}, {4, 1}, {4, 4}}},
      {"diamond squared", {0, 0, 11, 7}, SHAPE_DIAMOND, 0, 0, {{2, 3}, {5, 0}, {8, 3}, {5, 6}, {2, 3}}},
      {"circle of four", {0, 0, 11, 11}, SHAPE_ELLIPSE, 4, 0, {{10, 5}, {5, 10}, {0, 5}, {5, 0}, {10, 5}}},
      {"circle inset 1", {0, 0, 11, 11}, SHAPE_ELLIPSE, 4, 1, {{9, 5}, {5, 9}, {1, 5}, {5, 1}, {9, 5}}},
      {"horizontal capsule",
       {0, 0, 21, 11},
       SHAPE_CAPSULE,
       8,
       0,
       {{15, 0}, {19, 1}, {20, 5}, {19, 9}, {15, 10}, {5, 10}, {1, 9}, {0, 5}, {1, 1}, {5, 0}, {15, 0}}},
  };
  for (const auto& c : cases) {
    CButtonShape shape;
    shape.Generate(c.rect, c.type, c.parameter);
    EXPECT_TRUE(shape.IsValid()) << c.what;
    EXPECT_EQ(Ring(shape, c.ring), c.points) << c.what;
  }
}

// With parameter 0, an 11 by 11 ellipse gets 5 points, its radius, plus the closing repeat of the
// first point.
TEST(ButtonShape, RoundKindsTakeTheRadiusAsPointCountWithoutAParameter) {
  CButtonShape shape;
  shape.Generate({0, 0, 11, 11}, SHAPE_ELLIPSE, 0);
  EXPECT_EQ(shape.GetCount(0), 5 + 1);
}

// AppendPoint and then InsertPoint at 0 give {0,0},{1,1}, and SetPoint turns the second point into
// {2,2}. RemovePoint at index 5 and SetPoint on ring 4 are out of range and leave ring 0 as it
// was. Close adds the closing point, but the ring is still not valid. Reading a ring that does not
// exist gives a default point, and its Region is empty.
TEST(ButtonShape, EditsRingsWithinTheirBounds) {
  CButtonShape shape;
  EXPECT_FALSE(shape.IsValid());
  shape.AppendPoint(0, {1, 1});
  shape.InsertPoint(0, 0, {0, 0});
  shape.SetPoint(0, 1, {2, 2});
  shape.RemovePoint(0, 5);
  shape.SetPoint(4, 0, {9, 9});
  EXPECT_EQ(Ring(shape, 0), (std::vector<CShapePoint>{{0, 0}, {2, 2}}));
  shape.Close();
  EXPECT_EQ(shape.GetCount(0), 3);
  EXPECT_FALSE(shape.IsValid());
  EXPECT_EQ(shape.GetPoint(7, 0), CShapePoint{});
  EXPECT_TRUE(shape.Region(1).isEmpty());
}

// Edges going down or left get one grey from the black–white pair, and edges going up or right get
// the other.
TEST(EdgeShade, LightsEdgesByDirection) {
  struct Case {
    CShapePoint a, b;
    int grey;
  };
  constexpr Case kCases[] = {
      {{0, 0}, {0, 10}, 37},   // down
      {{0, 10}, {0, 0}, 217},  // up
      {{0, 0}, {10, 0}, 217},  // right
      {{10, 0}, {0, 0}, 37},   // left
  };
  for (const auto& c : kCases)
    EXPECT_EQ(EdgeShade(c.a, c.b, Qt::black, Qt::white), QColor(c.grey, c.grey, c.grey)) << c.a.x << "," << c.a.y;
}

// The centre (10, 5) stays inside the mask, but the corner (0, 0) falls outside the capsule's
// round end.
TEST(VtxButtonShape, CutsTheButtonToItsOuterRing) {
  CVtxButton button;
  button.resize(21, 11);
  button.SetShape(SHAPE_CAPSULE, 8);
  EXPECT_TRUE(button.mask().contains(QPoint(10, 5)));
  EXPECT_FALSE(button.mask().contains(QPoint(0, 0)));
  CVtxButton copy;
  copy.resize(21, 11);
  copy.SetShape(button.shape());
  EXPECT_EQ(copy.mask(), button.mask());
}

}  // namespace
