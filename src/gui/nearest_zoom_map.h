#pragma once

#include <vector>

namespace tavix::gui {

// Which source pixel the resize engine's nearest zoom copies to each destination pixel, for one
// pair of sizes. Learnt from the engine itself, so a zoom done by gathering through it gives the
// engine's own pixels.
struct NearestZoomMap {
  int sourceWidth = 0;
  int sourceHeight = 0;
  int zoomWidth = 0;
  int zoomHeight = 0;
  std::vector<int> columns;  // per destination column, its source column
  std::vector<int> rows;     // per destination buffer row, its source buffer row
};

// Zooms a picture whose pixels hold their own coordinates and reads the map back. False when the
// sizes are beyond what a pixel can number, the engine refuses them, or a destination pixel's
// source is not its column's source column in its row's source row.
bool LearnNearestZoom(int sourceWidth, int sourceHeight, int zoomWidth, int zoomHeight, NearestZoomMap& map);

}  // namespace tavix::gui
