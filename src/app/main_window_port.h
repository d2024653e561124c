#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// The worker threads post WM_CLOSE_REQUEST and WM_RELOGIN_STATUS to the main window.
#include "platform/window_message_ids.h"

namespace tavix::app {

// What the runtime's threads call in the main window. The window implements it and
// stores itself in g_lpApp->lp_MainDialog during its set-up. DrawVideoFrame runs on the
// kernel-request thread and does its pixel work there; every other call may come from
// any worker thread and must return without waiting for the GUI thread (the window
// queues the work).
class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;

  // Draws g_lpApp->lp_CurrentImage and, as its last step, sets h_FinishShowImageJobEvent;
  // returns at once without setting it while f_StreamAlive is 0.
  virtual void DrawVideoFrame() = 0;

  // Replaces the status-line text; 1.
  virtual BOOL SetStatusText(const std::string& text) = 0;

  // Selects the channel on the channel bar as a click on it would (the switch to the
  // channel that reports motion), and marks the channel the shown picture came from.
  virtual void SelectChannel(BYTE channel) = 0;
  virtual void SetCurrentChannel(BYTE channel) = 0;
  // Lays the channel bar out again for the current view mode.
  virtual void LayoutChannelBar() = 0;

  // Shows the camera state a frame header reported on the camera toolbar, when the
  // window has one.
  virtual void ShowCameraState(BYTE cameraState) = 0;

  // Applies the skin of the view mode (0 NVga, 1 NQvga, 2 PVga, 3 PQvga); any other
  // mode does nothing.
  virtual void ApplyViewModeSkin(BYTE viewMode) = 0;

  // Re-applies the skin for the device model and lays the panel keys out again.
  virtual void ChangeItemPositionForDeviceModified() = 0;
  virtual void LayoutPanelControls() = 0;

  // Repaints the whole window, erasing the background when `erase` is set.
  virtual void Repaint(bool erase) = 0;

  // The alarm-channel text the window paints over the video.
  virtual void SetAlarmChannelText(const std::string& text) = 0;

  // The stream was found lost: the status line says the client connects again, and the
  // texts that came from the lost stream (camera title, alarm channel) are cleared.
  virtual void ShowStreamLost() = 0;

  // Sets the image of the PTZ-control key (control 8312); does nothing when the window
  // has no such key.
  virtual void SetPtzControlKeyImage(int imageIndex) = 0;

  // The panel-button state setter: the first tool button of the current model whose
  // descriptor bit matches `mask` shows image `imageIndex`.
  virtual void SetStateByFlag(DWORD mask, int imageIndex) = 0;
};

// How a run of the main window ended: closed by the user or the session, or unable to
// set itself up against the device (the user was told why).
enum class MainWindowEnd { Closed, SetupFailed };

// Builds the main window, runs it modally until it has closed and destroys it. Its close
// paths (close button, WM_CLOSE_REQUEST, the window system's close request and a failed
// set-up) all run RunMainWindowClosePath before the window goes.
class MainWindowRunner {
 public:
  virtual ~MainWindowRunner() = default;
  virtual MainWindowEnd Run() = 0;
};

}  // namespace tavix::app
