#pragma once

#include <array>
#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "stream/frame_ring.h"
#include "stream/recorder_handoff.h"

namespace tavix::stream {

// One timed-recording window.
struct ScheduleWindow {
  std::time_t tStart = 0;
  std::time_t tEnd = 0;
  DWORD dwUsed = 0;
};

// Slot kinds as the schedule recorder reads them: a file starts at a frame of the first
// kind, and a full file changes at a frame of the second.
constexpr DWORD SCH_KIND_START = 3;
constexpr DWORD SCH_KIND_CHANGE = 1;
// How often the idle thread looks at the schedule, and how many frames pass between two
// looks at the end of the window while it records.
constexpr DWORD SCH_POLL_MS = 1000;
constexpr DWORD SCH_WINDOW_CHECK_FRAMES = 30;

}  // namespace tavix::stream

// The schedule recorder: while the clock is inside a used window of m_Schedule it writes
// the stream's frames, each as its raw ring descriptor followed by the frame bytes, into
// "SCH_MJPEG_<date and time>.lm4" files in the record folder. A file ends with its index
// ({offset of the frame's descriptor, slot kind} per frame) and the frame count. The
// session does not start its thread.
class CSchRecord {
 public:
  int AllocateBuffer();
  int FreeBuffer();
  int CreateResource();
  int CloseResource();
  // Starts the thread on the ring; it polls on `pollEvent` and ends with `endEvent`.
  int CreateThread(const CFrameRing& ring, HANDLE pollEvent, HANDLE endEvent, std::string folder);
  int EndThread();
  int StopRecord();

  // The used window that holds `now`, or -1.
  int WindowAt(std::time_t now) const;
  // From the file's creation until its index and count are written and it is closed.
  bool FileOpen() const { return m_hFile >= 0; }

  tavix::stream::StreamHeaderImage m_StreamHeader;
  std::unique_ptr<DWORD[][2]> m_lpIndex;
  HANDLE m_hThread;
  DWORD m_dwThreadId = 0;
  HANDLE m_hRingLock;
  HANDLE m_hFrameReady;
  HANDLE m_hStopEvent;
  HANDLE m_hAckEvent;
  std::atomic<int> m_hFile{-1};
  std::atomic<BOOL> m_fRecording{0};
  // Set before the thread starts; the thread only reads it.
  std::array<tavix::stream::ScheduleWindow, 10> m_Schedule;
  // Used entries of m_Schedule (always its first ones), and whether the period dialog
  // opens at times preset by an edit rather than at now + 5 minutes.
  DWORD m_nScheduleCount = 0;
  DWORD m_bScheduleTimesPreset = 0;

 private:
  DWORD Sch_Record_Thread(const CFrameRing& ring, HANDLE pollEvent, HANDLE endEvent);
  // Records while the window lasts; false when the session ended.
  bool RecordWindow(const CFrameRing& ring, int window, HANDLE endEvent);
  bool OpenFile();
  // Writes the slots from `first` to the newest one.
  bool WriteSlots(const CFrameRing& ring, WORD first);
  bool WriteFrame(const CFrameRing& ring, WORD slot);
  // Appends the index and the count, closes, and only then gives up the handle; false when a
  // write failed.
  bool FinishFile();

  std::string m_strFolder;
  std::string m_strPath;
  DWORD m_dwPosition = 0;
  DWORD m_dwFrames = 0;
  std::vector<BYTE> m_Record;
};
