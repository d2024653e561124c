#pragma once

#include "platform/types.h"

// View modes: the picture class and video standard the main window is laid out for.
constexpr BYTE kViewModeVgaNtsc = 0;
constexpr BYTE kViewModeQvgaNtsc = 1;
constexpr BYTE kViewModeVgaPal = 2;
constexpr BYTE kViewModeQvgaPal = 3;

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
