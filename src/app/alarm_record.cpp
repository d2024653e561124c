#include "app/alarm_record.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>

#include "app/alarm_list_problem.h"
#include "app/kernel_object.h"
#include "app/record_status.h"
#include "app/session_globals.h"
#include "platform/thread.h"
#include "platform/worker_start.h"
#include "settings/system_config.h"

using tavix::app::RecordServerName;
using tavix::app::TraceAlarmListAddFailure;
using tavix::app::RecordUserName;
using tavix::app::ReportRecordCreateFailure;
using tavix::app::ReportRecordWriteFailure;
using tavix::platform::StartWorkerThread;
using tavix::stream::AddressBytes;
using tavix::stream::RECORD_KIND_ALARM;
using tavix::stream::RecordLocalTime;
using tavix::stream::RecordTimeText;
using tavix::stream::STREAM_HEADER_NOT_PREPARED;
using tavix::stream::StreamHeaderImage;

namespace tp = tavix::platform;

namespace {

constexpr std::uint32_t kThreadEndWaitMs = 10;
constexpr DWORD kFormatMagicJpeg = 0x01234567;
constexpr DWORD kFormatMagicMpeg4 = 0x89ABCDEF;

// The first four characters of the session identifier go into the file name; anything
// but letters and digits becomes '_' so the device's text cannot reach another folder.
std::string SessionTag() {
  std::string tag = g_szSessionID.get().substr(0, 4);
  for (char& c : tag)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return tag;
}

constexpr const char* kAlarmFilePrefix = "ALARM_MJPEG_";
// trace.log is plain text: it never shows the session's characters of a file name.
constexpr const char* kTracedSessionTag = "****";

}  // namespace

int CAlarmRecord::AllocateBuffer() { return m_File.AllocateIndex(); }

int CAlarmRecord::FreeBuffer() { return m_File.FreeIndex(); }

int CAlarmRecord::CreateResource() { return CreateSignals(); }

int CAlarmRecord::CloseResource() { return CloseSignals(); }

BYTE CAlarmRecord::StreamState() { return std::atomic_ref<BYTE>(m_StreamHeader.bState).load(); }

void CAlarmRecord::SetStreamState(BYTE state) { std::atomic_ref<BYTE>(m_StreamHeader.bState).store(state); }

void CAlarmRecord::CountRingFrame() {
  WORD count = m_wRingFrameCount.load();
  if (count < PREALARM_SLOTS + 1) m_wRingFrameCount.store(count + 1);
}

void CAlarmRecord::PrepareStreamHeader(const SYSTEMTIME& now, const FrameDescriptor& newest, BYTE streamFormat) {
  const DWORD magic = m_StreamHeader.dwFormatMagic;
  m_StreamHeader = StreamHeaderImage{};
  g_AlarmDB.AlarmDB_SetStartTime(now);
  AddressBytes(RecordServerName(), m_StreamHeader.bAddress);
  m_StreamHeader.stCaptureTime = newest.stCaptureTime;
  m_StreamHeader.dwFormatMagic = streamFormat == 0 ? kFormatMagicJpeg : streamFormat == 4 ? kFormatMagicMpeg4 : magic;
  SetStreamState(0);
}

int CAlarmRecord::CreateThread(const CFrameRing& ring, HANDLE endEvent, BYTE) {
  if (m_hThread) EndThread();
  m_dwSequence = 0;
  m_fRecording = 0;
  m_fFileOpen = 0;
  m_fQuit = 0;
  m_wRingFrameCount = 0;
  SetStreamState(STREAM_HEADER_NOT_PREPARED);
  g_lpApp->C_RtpHeader.m_wAlarmData = 0;
  m_hThread = StartWorkerThread(
      "alarm record", [this, &ring, endEvent] { return Alarm_Record_Thread(ring, endEvent); }, &m_dwThreadId);
  return m_hThread ? 1 : 0;
}

int CAlarmRecord::EndThread() {
  if (m_hThread) tp::endThread(m_hThread, kThreadEndWaitMs);
  return 1;
}

bool CAlarmRecord::MakeFile(const std::string& folder) {
  const std::string named = kAlarmFilePrefix + RecordTimeText(RecordLocalTime()) + "_";
  m_strBase = named + SessionTag();
  m_strTracedBase = named + kTracedSessionTag;
  return m_File.Create(folder, m_strBase);
}

std::string CAlarmRecord::TracedPath(const std::string& path) const {
  const std::size_t at = path.rfind(m_strBase);
  if (at == std::string::npos) return path.substr(0, path.rfind('/') + 1);
  return path.substr(0, at) + m_strTracedBase + path.substr(at + m_strBase.size());
}

int CAlarmRecord::OpenRecordFile(const std::string& folder, int) {
  if (m_fQuit) return 0;
  if (!MakeFile(folder)) return 0;
  m_fOpenFailureReported = false;
  m_strFolder = folder;
  m_strTracedFirst = TracedPath(m_File.Path());
  g_AlarmDB.AlarmDB_SetCurrentFile(m_File.Path());
  m_fFileOpen = 1;
  // A stop that arrived while the previous recording was already closing must not end
  // this one.
  tp::resetEvent(m_hStopEvent);
  tp::setEvent(m_hStartEvent);
  return 1;
}

void CAlarmRecord::ReportOpenFailure() {
  // A recorder that is quitting refuses without trying.
  if (m_fQuit || m_fOpenFailureReported.exchange(true)) return;
  ReportRecordCreateFailure(RECORD_KIND_ALARM, TracedPath(m_File.RefusedPath()), m_File.RefusedError());
}

void CAlarmRecord::AlarmOver() { m_fOpenFailureReported = false; }

int CAlarmRecord::StopRecord() {
  // A recording that changes files has none open for a moment; it is still under way.
  if (m_fFileOpen || m_File.IsOpen()) StopAndWaitForAck();
  return 1;
}

int CAlarmRecord::ExitRecord() {
  m_fQuit = 1;
  StopRecord();
  g_lpApp->C_RtpHeader.m_wAlarmData = 0;
  return 1;
}

bool CAlarmRecord::WriteRingFrame(const CFrameRing& ring, WORD slot, FrameDescriptor& work) {
  FrameDescriptor next = ring.Descriptor(slot);
  next.dwSequence = m_dwSequence + 1;
  if (m_File.WriteFrame(next, ring.Slot(slot), next.dwLength) == 0) return false;
  m_dwSequence = next.dwSequence;
  work = next;
  m_fFailureReported = false;
  return true;
}

bool CAlarmRecord::WriteHeader() {
  BYTE address[4];
  AddressBytes(RecordServerName(), address);
  return m_File.WriteFileHeader(RECORD_KIND_ALARM, RecordUserName(), address) != 0;
}

bool CAlarmRecord::BeginFile(const CFrameRing& ring, FrameDescriptor& work) {
  if (!WriteHeader()) return false;
  WORD slots[PREALARM_SLOTS];
  const WORD count = ring.OrderedSlots(m_wRingFrameCount, slots);
  for (WORD i = 0; i < count; ++i)
    if (!WriteRingFrame(ring, slots[i], work)) return false;
  return true;
}

bool CAlarmRecord::ChangeFile(FrameDescriptor& work) {
  const bool finished = m_File.Finish(m_dwSequence, work.dwTimeStamp);
  m_dwSequence = 0;
  m_fChangedFile = true;
  SetStreamState(STREAM_HEADER_NOT_PREPARED);
  m_File.ZeroIndex();
  if (!finished) return false;
  m_fNextFileRefused = !MakeFile(m_strFolder);
  return !m_fNextFileRefused && WriteHeader();
}

void CAlarmRecord::FinishRecording(const FrameDescriptor& work, bool failed) {
  const std::string path = m_File.Path();
  const bool open = m_File.IsOpen();
  const bool finished = open && m_File.Finish(m_dwSequence, work.dwTimeStamp);
  // Our own new file, and nothing could be written into it.
  if (failed && open && m_dwSequence == 0) std::remove(path.c_str());
  // The list names the first file; a recording that never got a frame into it has none.
  // The list's writer adds it, so another copy holding the list never holds this thread; a failure
  // is noted from there.
  if (!(failed && m_dwSequence == 0 && !m_fChangedFile))
    g_AlarmDB.AlarmDB_AddRecord(m_dwSequence, RecordServerName(),
                                [recording = m_strTracedFirst](const tavix::settings::AlarmDBSave& added) {
                                  if (!added.written.done()) TraceAlarmListAddFailure(recording, added);
                                });
  if ((failed || !finished) && !m_fFailureReported.exchange(true)) {
    // The next file of a long recording could not be made: that file is named, not the one before.
    if (m_fNextFileRefused)
      ReportRecordCreateFailure(RECORD_KIND_ALARM, TracedPath(m_File.RefusedPath()), m_File.RefusedError());
    else
      ReportRecordWriteFailure(RECORD_KIND_ALARM, TracedPath(path), m_File.FailureError());
  }
  m_dwSequence = 0;
  // The image's second word becomes -1: the state byte and the three bytes behind it.
  std::fill(std::begin(m_StreamHeader.bReserved5), std::end(m_StreamHeader.bReserved5), 0xFF);
  SetStreamState(STREAM_HEADER_NOT_PREPARED);
  m_fFileOpen = 0;
}

DWORD CAlarmRecord::Alarm_Record_Thread(const CFrameRing& ring, HANDLE endEvent) {
  for (;;) {
    const HANDLE startObjects[] = {m_hStartEvent, endEvent};
    if (tp::waitAny(startObjects, tp::kInfinite) != 0) return 0;
    if (!m_File.IsOpen()) return 0;
    m_fRecording = 1;
    m_File.AllocateIndex();
    m_File.ZeroIndex();
    FrameDescriptor work{};
    bool begun = false;
    m_fChangedFile = false;
    m_fNextFileRefused = false;
    // Writes the frame the hand-over passed: the ring first when the file is new.
    const auto takeFrame = [&] {
      if (!begun) {
        begun = true;
        return BeginFile(ring, work);
      }
      if (m_dwSequence >= RECORD_ROLLOVER_FRAMES && !ChangeFile(work)) return false;
      return WriteRingFrame(ring, ring.NewestSlot(), work);
    };
    for (bool recording = true; recording;) {
      bool stop = tp::waitOne(m_hStopEvent, 0) == 0;
      bool holdsLock = false;
      bool failed = false;
      if (!stop) {
        const HANDLE objects[] = {m_hFrameReady, m_hStopEvent, endEvent};
        holdsLock = tp::waitAny(objects, tp::kInfinite) == 0;
        stop = !holdsLock;
      }
      if (holdsLock) stop = failed = !takeFrame();
      if (stop) {
        if (!holdsLock) {
          const int taken = tavix::stream::TakeRingLockForStop(m_hFrameReady, m_hRingLock, endEvent);
          holdsLock = taken == 0 || taken == 1;
          // A frame already passed on is written before the file ends.
          if (taken == 0) failed = !takeFrame();
        }
        // Stopped before any frame came: the file still gets its header.
        if (!begun) failed = !WriteHeader();
        m_fRecording = 0;
        if (holdsLock) tp::releaseSemaphore(m_hRingLock);
        holdsLock = false;
        FinishRecording(work, failed);
        recording = false;
        tp::setEvent(m_hAckEvent);
        if (m_fQuit) return 0;
      }
      if (holdsLock) tp::releaseSemaphore(m_hRingLock);
    }
  }
}
