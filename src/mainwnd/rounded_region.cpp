#include "mainwnd/rounded_region.h"

#include <QPainterPath>

namespace tavix::mainwnd {

// The corner ellipse's size is halved to get the path's radii, and the path is flattened to a
// polygon for the region.
QRegion RoundedRegion(int width, int height, int corner) {
  QPainterPath path;
  path.addRoundedRect(0, 0, width, height, corner / 2.0, corner / 2.0);
  return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace tavix::mainwnd
