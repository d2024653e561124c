#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

namespace tavix::stream {

struct FrameHeaderEvents;

// What the stream code needs from the parts of the program that own the recorders and
// the session; the windows are reached through their ports, not from here. The owners
// fill these once at start-up, before any stream thread runs; an empty hook reads as
// 0 / does nothing.
struct StreamHooks {
  // Alarm recorder.
  std::function<bool()> alarmRecordFileOpen;
  std::function<void(const std::string& folder)> openAlarmRecord;
  std::function<void()> stopAlarmRecord;
  // A header asked for no alarm recording: the alarm, if there was one, is over.
  std::function<void()> alarmRecordNotAsked;

  // The session's side of the frame headers: whether the device counts the header into
  // the new layout's frame length, and acting on what an accepted header reports.
  std::function<bool()> headerInFrameLength;
  std::function<void(const FrameHeaderEvents& events)> actOnHeader;

  // Hands a decoded frame's compressed bytes to the pre-alarm ring and the recorders.
  std::function<void(const BYTE* frame, DWORD length, DWORD timeStamp, BOOL noPicture)> dispatchFrameToRecorders;
};

StreamHooks& streamHooks();

// Reads an empty hook as false.
inline bool ask(const std::function<bool()>& hook) { return hook && hook(); }

}  // namespace tavix::stream
