#pragma once

#include <atomic>
#include <string>

#include "platform/types.h"
#include "stream/frame_ring.h"
#include "stream/record_file.h"
#include "stream/recorder_handoff.h"
#include "stream/recorder_signals.h"

// The alarm recorder: while an alarm lasts its thread writes an alarm file that starts
// with the pre-alarm ring, and lists each finished recording in the alarm list.
class CAlarmRecord : public tavix::stream::RecorderSignals {
 public:
  int AllocateBuffer();
  int FreeBuffer();
  int CreateResource();
  int CloseResource();
  // Resets the recorder for a login session and starts its thread on the ring; the
  // thread ends with `endEvent`. 1 when started.
  int CreateThread(const CFrameRing& ring, HANDLE endEvent, BYTE streamFormat);
  int EndThread();
  // Creates the alarm file in `folder` and starts the recording; 1 started, 0 refused.
  int OpenRecordFile(const std::string& folder, int unused = 0);
  // Tells why the last OpenRecordFile made no file (status line and trace.log), once
  // until AlarmOver, so the retry of every frame header does not repeat it.
  void ReportOpenFailure();
  void AlarmOver();
  int StopRecord();
  int ExitRecord();

  // The hand-over's part: counts a frame written to the ring this session, and
  // prepares the stream header image when a recording takes its first frame.
  void CountRingFrame();
  void PrepareStreamHeader(const SYSTEMTIME& now, const FrameDescriptor& newest, BYTE streamFormat);
  BYTE StreamState();

  tavix::stream::StreamHeaderImage m_StreamHeader;
  tavix::stream::RecordFile m_File;
  HANDLE m_hThread;
  DWORD m_dwThreadId = 0;
  DWORD m_dwSequence = 0;
  std::atomic<BOOL> m_fRecording{0};
  std::atomic<BOOL> m_fFileOpen{0};
  std::atomic<WORD> m_wRingFrameCount{0};
  std::atomic<BOOL> m_fQuit{0};

 private:
  DWORD Alarm_Record_Thread(const CFrameRing& ring, HANDLE endEvent);
  bool WriteHeader();
  bool BeginFile(const CFrameRing& ring, FrameDescriptor& work);
  bool WriteRingFrame(const CFrameRing& ring, WORD slot, FrameDescriptor& work);
  bool ChangeFile(FrameDescriptor& work);
  // Makes the next alarm file in `folder`, its name taken from the time and the session.
  bool MakeFile(const std::string& folder);
  // `path` as trace.log may show it.
  std::string TracedPath(const std::string& path) const;
  void FinishRecording(const FrameDescriptor& work, bool failed);
  void SetStreamState(BYTE state);

  // The folder of the recording, for the next file when a long recording changes files.
  std::string m_strFolder;
  // The name the last file was made from (before its suffix), which holds the session's
  // characters, and the same name as trace.log shows it, without them.
  std::string m_strBase;
  std::string m_strTracedBase;
  bool m_fChangedFile = false;
  bool m_fNextFileRefused = false;
  // The recording's first file, the one its list entry names, as trace.log shows it.
  std::string m_strTracedFirst;
  // A failed write is reported once until a recording writes again, so a full disk
  // does not flood the status line at the alarm's frame rate.
  std::atomic<bool> m_fFailureReported{false};
  std::atomic<bool> m_fOpenFailureReported{false};
};
