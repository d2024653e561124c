#pragma once

#include <functional>

#include "platform/types.h"

namespace tavix::app {

// The display's pixels per logical inch, horizontal and vertical.
struct DisplayDpi {
  WORD x = 96;
  WORD y = 96;
};

// Where SetDisplayScale reads the display's resolution: the GUI installs the screen's,
// tests their own; until then (or with an empty source) 96 by 96.
void SetDisplayDpiSource(std::function<DisplayDpi()> source);

}  // namespace tavix::app

// Stores the display resolution in w_LogPixelsX and w_LogPixelsY and the interface scale
// w_LogPixelsX / 96 in fl_DisplayScale; 1.
BOOL SetDisplayScale();
