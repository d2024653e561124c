#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

struct FrameHeaderEvents;

// What the stream code needs from the parts of the program that own the recorders and
// the main window. The owners fill these once at
// start-up, before any stream thread runs; an empty hook reads as 0 / does nothing.
// Calls that reach a window are queued by their owner and return at once: the stream
// threads never wait for the GUI thread.
struct StreamHooks {
  // Alarm recorder.
  std::function<bool()> alarmRecordFileOpen;
  std::function<void(const std::string& folder)> openAlarmRecord;
  std::function<void()> stopAlarmRecord;

  // The session's side of the frame headers: whether the device counts the header into
  // the new layout's frame length, and acting on what an accepted header reports.
  std::function<bool()> headerInFrameLength;
  std::function<void(const FrameHeaderEvents& events)> actOnHeader;

  // Hands a decoded frame's compressed bytes to the pre-alarm ring and the recorders.
  std::function<void(const BYTE* frame, DWORD length, DWORD timeStamp, BOOL noPicture)> dispatchFrameToRecorders;

  // Main window and its bars (queued).
  std::function<void(BYTE channel)> selectChannel;
  std::function<void(BYTE channel)> setCurrentChannel;
  std::function<void(const std::string& text)> setStatusText;
  std::function<void(BYTE cameraState)> postCmosState;
  std::function<void()> changeItemPositionForDeviceModified;
  std::function<void()> layoutChannelBar;
  std::function<void(BYTE viewMode)> applySkin;
};

StreamHooks& streamHooks();

namespace tavix::stream {

// Reads an empty hook as false.
inline bool ask(const std::function<bool()>& hook) { return hook && hook(); }

}  // namespace tavix::stream
