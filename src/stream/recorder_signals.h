#pragma once

#include "platform/types.h"

namespace tavix::stream {

// The semaphores and events a recording thread shares with the frame hand-over (ring
// lock, frame ready) and with whoever starts and stops it (start, stop, acknowledge).
struct RecorderSignals {
  HANDLE m_hRingLock;
  HANDLE m_hFrameReady;
  HANDLE m_hStartEvent;
  HANDLE m_hStopEvent;
  HANDLE m_hAckEvent;

  // 1 when every one of them was created.
  int CreateSignals();
  int CloseSignals();
  // Asks the thread to stop and waits a little for it to say the file is finished.
  void StopAndWaitForAck();
};

}  // namespace tavix::stream
