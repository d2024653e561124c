#pragma once

#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace tavix::gui {

// A zoomed row of three-byte blue-green-red pixels widened to opaque 32-bit pixels in one step:
// every four destination pixels are one byte shuffle of a 16-byte window of the source row. The
// same columns serve every row, so the plan is made once per pair of sizes.
struct OpaqueRowShuffle {
  int groups = 0;
  int lastStart = 0;         // destination pixel where the last group starts, moved back to end with the row
  std::vector<int> window;   // per group, the source byte its load starts at
  std::vector<std::uint8_t> shuffle;  // 16 per group; the fourth byte of each pixel is left zero
};

// Destination pixel x takes source pixel columns[x] of a row sourceWidth pixels wide. False when a
// group's pixels lie further apart than a window holds (a strong shrink), or a row is narrower than
// a window or a group: loads then stay inside the source row.
bool MakeOpaqueRowShuffle(const int* columns, int width, int sourceWidth, OpaqueRowShuffle& plan);

// Forms the destination row at the processor's widest supported vectors; false at the plain
// level, which has no byte shuffle.
bool ShuffleOpaqueRow(const BYTE* from, const OpaqueRowShuffle& plan, std::uint32_t* to);

}  // namespace tavix::gui
