#pragma once

#include "skin/layout_table.h"

namespace tavix::mainwnd {

// Where the status line's texts may be painted, as left and right x of the window: the
// status text from the left of the status bar, the camera text after it, both ending
// before the icons at the bar's right end. A text wider than its span is elided.
struct StatusLineSpans {
  int statusLeft;
  int statusRight;
  int infoLeft;
  int infoRight;
};

StatusLineSpans StatusLineSpansOf(const tavix::skin::LayoutTableRow& row, bool withInfo);

}  // namespace tavix::mainwnd
