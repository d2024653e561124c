#pragma once

#include <array>
#include <atomic>
#include <ctime>
#include <memory>

#include "platform/types.h"
#include "stream/recorder_handoff.h"

// One timed-recording window.
struct ScheduleWindow {
  std::time_t tStart = 0;
  std::time_t tEnd = 0;
  DWORD dwUsed = 0;
};

// The schedule recorder: it gets its resources and takes part in the frame hand-over and
// the stops like the other recorders, but nothing starts its thread, so it never records.
class CSchRecord {
 public:
  int AllocateBuffer();
  int FreeBuffer();
  int CreateResource();
  int CloseResource();
  int EndThread();
  int StopRecord();

  StreamHeaderImage m_StreamHeader;
  std::unique_ptr<DWORD[][2]> m_lpIndex;
  HANDLE m_hThread;
  DWORD m_dwThreadId = 0;
  HANDLE m_hRingLock;
  HANDLE m_hFrameReady;
  HANDLE m_hStopEvent;
  HANDLE m_hAckEvent;
  int m_hFile = -1;
  std::atomic<BOOL> m_fRecording{0};
  std::array<ScheduleWindow, 10> m_Schedule;
};
