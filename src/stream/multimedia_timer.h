#pragma once

#include <string>

#include "platform/types.h"

// The frame pacer: a periodic tick the show thread may wait for before it shows a
// picture. Its enable flag is never set by the program, so Wait() answers -1 and
// every picture is shown as soon as it is decoded.
class CMultimediaTimer {
 public:
  // Sets the tick period (the steady clock's finest step, 1 ms). Returns 1.
  int Init();
  // Starts ticking when enabled; the recorders and the K47R are never paced. Returns 1.
  int Start(std::string productId);
  // Stops the ticks and drops the tick event. Returns 1.
  int Stop();
  // -1 while not enabled; otherwise 0 on a tick within 200 ms, 1 when none came.
  int Wait();

  WORD m_wPeriod = 1;
  HANDLE m_hTimer;       // the ticking thread, null when none
  HANDLE m_hTickEvent;   // null when none
  BOOL m_fEnabled = 0;
};
