#pragma once

#include <functional>

#include "app/video_window_port.h"
#include "platform/types.h"

struct KernelObject;

namespace tavix::app {

// The main window's drawing of each decoded live picture, run on the kernel-request thread for
// every Show_Image_Message: line doubling of field pictures, the full-screen switch and scaling, the
// hot-point marker, the hand-off to the window's mailbox, the detection editor's preview and the
// snapshot writer, the alarm-channel text, the statistics every 2000 ms, and the release of the
// picture slot. The window owns one and forwards its DrawVideoFrame here.
class VideoFrameDrawing {
 public:
  // `tickCount` is the millisecond clock of the statistics, the one the stream thread starts
  // periods with (tests inject their own).
  VideoFrameDrawing(KernelObject& app, VideoWindowPort& window, std::function<DWORD()> tickCount = SteadyTicks);

  // Draws app.lp_CurrentImage and sets h_FinishShowImageJobEvent; 1. Returns 0 and does nothing,
  // not even the release, while f_StreamAlive is 0.
  int DrawVideoFrame();

  // Closes a statistics period that no picture closed (a stalled stream, or frames that
  // cannot be decoded), so the status line shows the rate measured, 0 fps included.
  // The window calls it about once a second; it does nothing while no stream is
  // received or before the period is over.
  void UpdateStatistics();

  static DWORD SteadyTicks();

 private:
  void ShowFullScreen(const BYTE* picture, int width, int height);
  void ShowInWindow(BYTE* picture, int width, int height);
  bool TakeMarkFrame();
  void HandOverPreview(const BYTE* picture, int width, int height);
  void TakeSnapshot(const BYTE* picture, int width, int height);
  void UpdateTexts();

  KernelObject& app_;
  VideoWindowPort& window_;
  std::function<DWORD()> tickCount_;
};

}  // namespace tavix::app
