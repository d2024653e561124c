#pragma once

#include <atomic>

#include "platform/types.h"

// The semaphores and events a recording thread shares with the frame hand-over (ring
// lock, frame ready) and with whoever starts and stops it (start, stop, acknowledge).
struct RecorderSignals {
  HANDLE m_hRingLock;
  HANDLE m_hFrameReady;
  HANDLE m_hStartEvent;
  HANDLE m_hStopEvent;
  HANDLE m_hAckEvent;
  // Set with the stop event by StopAndWaitForAck: a stop event without it is a stale one
  // (its stop timed out, or found no file) and must not end a later recording.
  std::atomic<bool> m_bStopAsked{false};

  // 1 when every one of them was created.
  int CreateSignals();
  int CloseSignals();
  // Asks the thread to stop and waits a little for it to say the file is finished.
  void StopAndWaitForAck();
};
