#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/types.h"
#include "stream/frame_ring.h"
#include "stream/record_file.h"
#include "stream/recorder_signals.h"

namespace tavix::stream {

constexpr BYTE USER_RECORD_STATE_RECORDING = 2;
constexpr BYTE USER_RECORD_STATE_STOPPING = 3;

}  // namespace tavix::stream

// The manual recorder: writes a file between two presses of the record button. Its
// file, counters and index outlive a lost stream, so the next session resumes it.
class CUserRecord : public tavix::stream::RecorderSignals {
 public:
  int AllocateBuffer();
  int FreeBuffer();
  int CreateResource();
  int CloseResource();
  // Starts the thread on the ring, to end with `endEvent`, and changes nothing else, so
  // an open file survives a new session.
  int CreateThread(const CFrameRing& ring, HANDLE endEvent, BYTE streamFormat);
  int EndThread();
  // Creates a new manual file in `folder` and starts the recording; 1 started, 0 failed.
  int OpenRecordFile(const std::string& folder, int unused = 0);
  int StopRecord();
  // Goes on with the open file after a re-login; 1 when there was one.
  int ResumeRecord();

  // The recorder thread; the session set-up replaces it while the window may stop.
  HANDLE Thread() const;

  tavix::stream::RecordFile m_File;
  DWORD m_dwThreadId = 0;
  DWORD m_dwSequence = 0;
  std::atomic<BOOL> m_fRecording{0};
  std::atomic<WORD> m_wFrameCount{0};
  std::atomic<BYTE> m_bThreadState{0};
  std::atomic<BOOL> m_fNewFile{1};

 private:
  DWORD Jpeg_User_Record_Thread(const CFrameRing& ring, HANDLE endEvent);
  bool StartFile();
  bool WriteNewestFrame(const CFrameRing& ring);
  bool ChangeFile();
  // Ends the file and the recording, then tells a failure.
  void FinishFile(bool failed);
  // Finishes the open file that no thread records into (a stop between sessions), when
  // it is still the file of that generation.
  void FinishIdleFile(unsigned generation);

  mutable std::mutex threadLock_;
  HANDLE m_hThread;
  // Held while a file is opened, written or finished, so it is finished exactly once.
  std::mutex fileLock_;
  // Counts the files opened; a stop remembers the one it was meant for.
  std::atomic<unsigned> m_uFileGeneration{0};
  std::atomic<unsigned> m_uStopGeneration{0};

  std::string m_strFolder;
  // The descriptor of the last frame written to the file.
  FrameDescriptor m_Work;
};
