#include "app/user_record.h"

#include <cstdio>

#include "app/record_status.h"
#include "platform/thread.h"
#include "platform/worker_start.h"
#include "stream/recorder_handoff.h"

using tavix::app::RecordServerName;
using tavix::app::RecordUserName;
using tavix::app::ReportRecordWriteFailure;
using tavix::app::TraceRecordCreateFailure;
using tavix::platform::StartWorkerThread;
using tavix::stream::AddressBytes;
using tavix::stream::RECORD_KIND_MANUAL;
using tavix::stream::RecordLocalTime;
using tavix::stream::RecordTimeText;
using tavix::stream::USER_RECORD_STATE_RECORDING;
using tavix::stream::USER_RECORD_STATE_STOPPING;

namespace tp = tavix::platform;

namespace {

constexpr std::uint32_t kUserRecordEndWaitMs = 10;

std::string UserFileBase() { return "USER_MJPEG_" + RecordTimeText(RecordLocalTime()) + "_UR"; }

}  // namespace

int CUserRecord::AllocateBuffer() { return m_File.AllocateIndex(); }

int CUserRecord::FreeBuffer() { return m_File.FreeIndex(); }

int CUserRecord::CreateResource() { return CreateSignals(); }

int CUserRecord::CloseResource() { return CloseSignals(); }

HANDLE CUserRecord::Thread() const {
  std::lock_guard guard(threadLock_);
  return m_hThread;
}

int CUserRecord::CreateThread(const CFrameRing& ring, HANDLE endEvent, BYTE) {
  EndThread();
  HANDLE thread = StartWorkerThread(
      "user record", [this, &ring, endEvent] { return Jpeg_User_Record_Thread(ring, endEvent); }, &m_dwThreadId);
  const int started = thread ? 1 : 0;
  std::lock_guard guard(threadLock_);
  m_hThread = std::move(thread);
  return started;
}

int CUserRecord::EndThread() {
  HANDLE thread;
  {
    std::lock_guard guard(threadLock_);
    thread = std::move(m_hThread);
    m_hThread = nullptr;
  }
  if (thread) tp::endThread(thread, kUserRecordEndWaitMs);
  return 1;
}

int CUserRecord::OpenRecordFile(const std::string& folder, int) {
  std::lock_guard guard(fileLock_);
  if (!m_File.Create(folder, UserFileBase())) {
    // The window tells the user; trace.log keeps the name and the reason.
    TraceRecordCreateFailure(m_File.RefusedPath(), m_File.RefusedError());
    m_fNewFile = 0;
    return 0;
  }
  ++m_uFileGeneration;
  m_strFolder = folder;
  m_fNewFile = 1;
  // A stop that found no file to finish must not end this recording.
  tp::resetEvent(m_hStopEvent);
  tp::setEvent(m_hStartEvent);
  return 1;
}

int CUserRecord::StopRecord() {
  // A recording that changes files has none open for a moment; it is still under way.
  if (!m_File.IsOpen() && !m_fRecording) return 1;
  const HANDLE thread = Thread();
  const unsigned generation = m_uFileGeneration;
  m_uStopGeneration = generation;
  // A running thread finishes the file whether it records or waits for a resume.
  if (thread && !tp::threadExitCode(thread, nullptr)) StopAndWaitForAck();
  if (thread && !tp::threadExitCode(thread, nullptr)) return 1;
  // No recorder thread is left (the stream was lost and no session followed yet): the
  // file is finished here, so it keeps its header, counts and index.
  FinishIdleFile(generation);
  return 1;
}

void CUserRecord::FinishIdleFile(unsigned generation) {
  std::lock_guard guard(fileLock_);
  // A stop meant for an earlier file must not end a recording opened after it.
  if (!m_File.IsOpen() || generation != m_uFileGeneration) return;
  const bool started = !m_fNewFile || StartFile();
  m_fNewFile = 0;
  FinishFile(!started);
}

int CUserRecord::ResumeRecord() {
  if (!m_File.IsOpen()) return 0;
  m_bThreadState = USER_RECORD_STATE_RECORDING;
  tp::setEvent(m_hStartEvent);
  return 1;
}

bool CUserRecord::WriteNewestFrame(const CFrameRing& ring) {
  const WORD slot = ring.NewestSlot();
  FrameDescriptor next = ring.Descriptor(slot);
  next.dwSequence = m_dwSequence + 1;
  if (m_File.WriteFrame(next, ring.Slot(slot), next.dwLength) == 0) return false;
  m_dwSequence = next.dwSequence;
  ++m_wFrameCount;
  m_Work = next;
  return true;
}

bool CUserRecord::StartFile() {
  m_File.AllocateIndex();
  m_File.ZeroIndex();
  m_dwSequence = 0;
  m_wFrameCount = 0;
  m_Work = FrameDescriptor{};
  BYTE address[4];
  AddressBytes(RecordServerName(), address);
  return m_File.WriteFileHeader(RECORD_KIND_MANUAL, RecordUserName(), address) != 0;
}

bool CUserRecord::ChangeFile() {
  // The full file ends with the last frame it holds.
  const bool finished = m_File.Finish(m_dwSequence, m_Work.dwTimeStamp);
  return finished && m_File.Create(m_strFolder, UserFileBase()) && StartFile();
}

void CUserRecord::FinishFile(bool failed) {
  const std::string path = m_File.Path();
  const bool open = m_File.IsOpen();
  const bool finished = open && m_File.Finish(m_dwSequence, m_Work.dwTimeStamp);
  // Our own new file, and nothing could be written into it.
  if (failed && open && m_dwSequence == 0) std::remove(path.c_str());
  m_dwSequence = 0;
  m_wFrameCount = 0;
  m_File.FreeIndex();
  // The recording has ended before the window hears of a failure, so the RECORD it shows then
  // finds no recording under way.
  m_fRecording = 0;
  if (failed || !finished) ReportRecordWriteFailure(RECORD_KIND_MANUAL, path, m_File.FailureError());
}

DWORD CUserRecord::Jpeg_User_Record_Thread(const CFrameRing& ring, HANDLE endEvent) {
  for (;;) {
    const HANDLE startObjects[] = {m_hStartEvent, m_hStopEvent, endEvent};
    const int started = tp::waitAny(startObjects, tp::kInfinite);
    if (started == 1) {
      // Stopped while waiting for the resume of a re-login: the file ends here.
      FinishIdleFile(m_uStopGeneration);
      tp::setEvent(m_hAckEvent);
      continue;
    }
    if (started != 0) return 0;
    if (!m_File.IsOpen()) return 0;
    m_bThreadState = USER_RECORD_STATE_RECORDING;
    m_fRecording = 1;
    for (bool recording = true; recording;) {
      const HANDLE objects[] = {m_hFrameReady, m_hStopEvent, endEvent};
      const int woke = tp::waitAny(objects, tp::kInfinite);
      // The session ended: the file stays open with its counters for the resume.
      if (woke != 0 && woke != 1) return 0;
      bool holdsLock = woke == 0;
      if (woke == 1) m_bThreadState = USER_RECORD_STATE_STOPPING;
      std::unique_lock fileGuard(fileLock_);
      if (!m_File.IsOpen()) {
        // Finished by a stop that found this thread on its way out.
        m_fRecording = 0;
        if (holdsLock) tp::releaseSemaphore(m_hRingLock);
        tp::setEvent(m_hAckEvent);
        break;
      }
      bool failed = false;
      if (m_fNewFile) {
        failed = !StartFile();
        m_fNewFile = 0;
      }
      if (!failed && m_bThreadState == USER_RECORD_STATE_RECORDING && holdsLock) {
        if (m_wFrameCount >= RECORD_ROLLOVER_FRAMES) failed = !ChangeFile();
        failed = failed || !WriteNewestFrame(ring);
      }
      if (failed || m_bThreadState == USER_RECORD_STATE_STOPPING) {
        if (!holdsLock) {
          const int taken = tavix::stream::TakeRingLockForStop(m_hFrameReady, m_hRingLock, endEvent);
          holdsLock = taken == 0 || taken == 1;
          // A frame already passed on is written before the file ends.
          if (taken == 0 && !failed) failed = !WriteNewestFrame(ring);
        }
        // The file is finished before the record button can see the recording end and
        // open the next one.
        FinishFile(failed);
        if (holdsLock) tp::releaseSemaphore(m_hRingLock);
        holdsLock = false;
        recording = false;
        tp::setEvent(m_hAckEvent);
      }
      if (holdsLock) tp::releaseSemaphore(m_hRingLock);
    }
  }
}
