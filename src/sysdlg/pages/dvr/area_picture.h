#pragma once

#include <QImage>

#include <span>
#include <vector>

#include "platform/types.h"
#include "sections/motion_grid.h"
#include "sysdlg/pages/dvr/area_grid.h"

namespace tavix::sysdlg {

// A live picture as the video drawing hands it over: bottom-up rows of 24-bit BGR, packed.
struct PreviewPicture {
  std::vector<BYTE> bgr;
  int width = 0;
  int height = 0;
};

// The picture the area editor keeps: one wider than 320 pixels is halved both ways by keeping the
// pixels of even rows and columns; `bytes` holds width x height x 3 bytes. Empty when they do not.
PreviewPicture ReducePreview(std::span<const BYTE> bytes, int width, int height);

// The shown picture at the grid's size, top row first: the picture stretched under the grid, every
// cell whose area bit is set tinted red with a yellow outline, and a blue outline around the cells
// whose bit is set in `pending` (the highlight). Null for an empty picture.
QImage ComposeAreaPicture(const PreviewPicture& picture, const AreaGrid& grid,
                          const tavix::sections::MotionGrid& area, const tavix::sections::MotionGrid& pending);

// A tinted colour channel: x 155 / 255, plus 100 on red.
constexpr BYTE TintChannel(BYTE value, bool red) { return static_cast<BYTE>(value * 155 / 255 + (red ? 100 : 0)); }

}  // namespace tavix::sysdlg
