#pragma once

#include "platform/types.h"
#include "stream/view_mode_table.h"

// Keeps b_ViewMode, b_ViewModeApplied and w_LayoutIndex of the shared state in step
// with the device family, the video standard and the size of the pictures received.
class CViewMode {
 public:
  // Picks the view mode and layout for the connected model; called when the main
  // window opens. Returns 1.
  int ResetForFamily();
  // Follows a decoded picture's size; re-lays the window when the mode changes.
  // Returns 1.
  int SetResolution(WORD width, WORD height);
  BYTE GetViewMode() const;

  WORD m_wWidth = 0;
  WORD m_wHeight = 0;
};
