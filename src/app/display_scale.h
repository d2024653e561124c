#pragma once

#include <functional>

#include "platform/types.h"

namespace tavix::app {

// The display's pixels per logical inch, horizontal and vertical.
struct DisplayDpi {
  WORD x = 96;
  WORD y = 96;
};

// Where SetDisplayScale reads the display's resolution: the program installs the screen's as the
// windows count their pixels (gui/screen_dpi_source.h), which is 96 wherever Qt scales the windows
// to the screen itself; until a source is installed (or with an empty one) 96 by 96.
void SetDisplayDpiSource(std::function<DisplayDpi()> source);

}  // namespace tavix::app

// Stores the display resolution in w_LogPixelsX and w_LogPixelsY and the interface scale
// w_LogPixelsX / 96 in fl_DisplayScale; 1.
BOOL SetDisplayScale();
