#pragma once

#include <string>

#include "platform/types.h"

namespace tavix::app {

// A finished live picture for the screen: bottom-up rows of blue-green-red pixels, width x 3 bytes
// each, valid only for the duration of the call that hands it over.
struct VideoPicture {
  const BYTE* rows;
  int width;
  int height;
  // Painted at the window's (0, 0) over the work area; otherwise painted at the video rectangle's
  // top-left corner and clipped to that rectangle.
  bool fullScreen;
  // The size the window shows it at, zoomed by the resize engine's nearest rule (the full-screen
  // zoom to the work area); 0 x 0 shows it at its own size.
  int zoomWidth = 0;
  int zoomHeight = 0;
};

// The desktop work area, in screen coordinates (right and bottom exclusive).
struct WorkAreaRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// What the live-video drawing needs of the main window. Every call comes from the kernel-request
// thread and returns without waiting for the GUI thread; the window queues any widget work.
class VideoWindowPort {
 public:
  virtual ~VideoWindowPort() = default;

  // m_bFullScreen.
  virtual bool IsFullScreen() = 0;

  // Reads and clears m_bScreenModeChanged, set with m_bFullScreen by the full-screen command.
  virtual bool TakeScreenModeChange() = 0;

  // m_rcWorkArea.
  virtual WorkAreaRect WorkArea() = 0;

  // Queues the switch into full-screen view: the window region and placement on the work area, the
  // title-bar buttons 0-2, channel strip, tool buttons, power button, panel expand and collapse
  // buttons and panel buttons hidden.
  virtual void EnterFullScreen() = 0;

  // Copies the picture into the window's frame mailbox and asks for a repaint; the picture's memory
  // may be reused as soon as it returns.
  virtual void PresentPicture(const VideoPicture& picture) = 0;

  // m_strInfoText (every statistics sample) and m_strAlarmText (every frame), handed over under the
  // window's status lock; the window repaints only when a text changes.
  virtual void SetInfoText(const std::string& text) = 0;
  virtual void SetAlarmText(const std::string& text) = 0;

  // The status line, as SetStatusText.
  virtual BOOL SetStatusText(const std::string& text) = 0;
  // The statistics' status line of each period; a window may keep a failure text it
  // shows for a while instead.
  virtual BOOL SetStatisticsText(const std::string& text) { return SetStatusText(text); }
};

}  // namespace tavix::app
