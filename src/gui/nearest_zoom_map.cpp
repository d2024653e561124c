/*
 * Learns the resize engine's nearest-neighbour mapping by zooming a made-up picture in which every
 * pixel's three bytes hold its own column and row. The codes are then read back from the first
 * zoomed row and column. A final pass checks that every zoomed pixel equals its column's source
 * column paired with its row's source row, so a map is returned only when the zoom picks columns
 * and rows independently.
 */
#include "gui/nearest_zoom_map.h"

#include <cstddef>
#include <cstdint>

#include "resize/resize.h"

namespace tavix::gui {
namespace {

// A pixel's three bytes number it: the column in the low twelve bits, the row in the high twelve.
constexpr int kCoordinateBits = 12;
constexpr int kMaxCoordinate = 1 << kCoordinateBits;

std::uint32_t Number(const std::uint8_t* pixel) {
  return pixel[0] | static_cast<std::uint32_t>(pixel[1]) << 8 | static_cast<std::uint32_t>(pixel[2]) << 16;
}

}  // namespace

bool LearnNearestZoom(int sourceWidth, int sourceHeight, int zoomWidth, int zoomHeight, NearestZoomMap& map) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || zoomWidth <= 0 || zoomHeight <= 0) return false;
  // With twelve bits per coordinate, a source can be up to 4096 pixels on a side; a larger index
  // would spill into the other coordinate's bits.
  if (sourceWidth > kMaxCoordinate || sourceHeight > kMaxCoordinate) return false;
  const auto sourceRow = static_cast<std::size_t>(sourceWidth) * 3;
  const auto zoomRow = static_cast<std::size_t>(zoomWidth) * 3;
  std::vector<std::uint8_t> numbered(sourceRow * static_cast<std::size_t>(sourceHeight));
  for (int r = 0; r < sourceHeight; ++r)
    for (int x = 0; x < sourceWidth; ++x) {
      // For example, x = 5 and r = 2 give 5 | 2 << 12 = 0x2005, stored low byte first as 0x05,
      // 0x20, 0x00.
      const std::uint32_t n = static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(r) << kCoordinateBits;
      std::uint8_t* p = &numbered[r * sourceRow + 3 * static_cast<std::size_t>(x)];
      p[0] = static_cast<std::uint8_t>(n);
      p[1] = static_cast<std::uint8_t>(n >> 8);
      p[2] = static_cast<std::uint8_t>(n >> 16);
    }
  std::vector<std::uint8_t> zoomed(zoomRow * static_cast<std::size_t>(zoomHeight));
  // The same arguments as the live full-screen zoom, so the same mapping.
  if (vazeZedavu_8u_C3R(numbered.data(), {sourceWidth, sourceHeight}, sourceWidth * 3,
                        {0, 0, sourceWidth, sourceHeight}, zoomed.data(), zoomWidth * 3, {zoomWidth, zoomHeight},
                        static_cast<double>(zoomWidth) / sourceWidth, static_cast<double>(zoomHeight) / sourceHeight,
                        kInterNearest) != 0)
    return false;
  constexpr std::uint32_t kColumnMask = kMaxCoordinate - 1;
  map.columns.resize(static_cast<std::size_t>(zoomWidth));
  map.rows.resize(static_cast<std::size_t>(zoomHeight));
  // Columns come from the first zoomed row and rows from the first zoomed column, masking off or
  // shifting away the other coordinate.
  for (int x = 0; x < zoomWidth; ++x) map.columns[x] = static_cast<int>(Number(&zoomed[3 * x]) & kColumnMask);
  for (int r = 0; r < zoomHeight; ++r) map.rows[r] = static_cast<int>(Number(&zoomed[r * zoomRow]) >> kCoordinateBits);
  // A decoded index outside the source rejects the map, since gathering through it would read past
  // the row or picture.
  for (int column : map.columns)
    if (column >= sourceWidth) return false;
  for (int row : map.rows)
    if (row >= sourceHeight) return false;
  for (int r = 0; r < zoomHeight; ++r)
    for (int x = 0; x < zoomWidth; ++x) {
      const std::uint32_t expected = static_cast<std::uint32_t>(map.columns[x]) |
                                     static_cast<std::uint32_t>(map.rows[r]) << kCoordinateBits;
      if (Number(&zoomed[r * zoomRow + 3 * static_cast<std::size_t>(x)]) != expected) return false;
    }
  // The sizes are written only on success; a failed call may still have overwritten columns and
  // rows.
  map.sourceWidth = sourceWidth;
  map.sourceHeight = sourceHeight;
  map.zoomWidth = zoomWidth;
  map.zoomHeight = zoomHeight;
  return true;
}

}  // namespace tavix::gui
