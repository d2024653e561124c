/*
 * Runs the schedule recorder's thread. It wakes each SCH_POLL_MS or on the poll event, and when
 * the clock is inside a used window it opens a file. RecordWindow then writes each frame the ring
 * hands over through the frame-ready semaphore, releasing the ring lock after each one, and rolls
 * over to a new file at a change-kind frame once the file is full. Another thread stops a
 * recording through StopRecord, which sets the stop event and waits for the acknowledgement;
 * m_hFile and m_fRecording are the state it reads.
 */
#include "stream/sch_record.h"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "platform/message_box.h"
#include "platform/thread.h"
#include "platform/worker_start.h"
#include "stream/record_file.h"

using tavix::platform::StartWorkerThread;
using tavix::stream::CreateNewRecordFile;
using tavix::stream::RecordLocalTime;
using tavix::stream::RecordTimeText;
using tavix::stream::SCH_KIND_CHANGE;
using tavix::stream::SCH_KIND_START;
using tavix::stream::SCH_POLL_MS;
using tavix::stream::SCH_WINDOW_CHECK_FRAMES;
using tavix::stream::ScheduleWindow;
using tavix::stream::WriteRecordFileAt;

namespace tp = tavix::platform;

namespace {

constexpr std::uint32_t kThreadEndWaitMs = 10;
constexpr std::uint32_t kSchStopAckWaitMs = 500;
constexpr const char* kCreateFailedText = "Create schedule record file is failed";

// The name is built from the local time when the file is created.
std::string ScheduleFileBase() { return "SCH_MJPEG_" + RecordTimeText(RecordLocalTime()); }

// The newest slot of the given kind that holds a frame, searched back from `newest`.
int NewestSlotOfKind(const CFrameRing& ring, WORD newest, DWORD kind) {
  for (WORD back = 0; back < PREALARM_SLOTS; ++back) {
    // Adding PREALARM_SLOTS before subtracting keeps the arithmetic from going below 0. For
    // example, with 8 slots and newest 2, the order is 2, 1, 0, 7 and on to 3.
    const WORD slot = static_cast<WORD>((newest + PREALARM_SLOTS - back) % PREALARM_SLOTS);
    if (ring.Descriptor(slot).dwMagic == FRAME_DESCRIPTOR_MAGIC && ring.SlotKind(slot) == kind) return slot;
  }
  return -1;
}

}  // namespace

int CSchRecord::AllocateBuffer() {
  // The index is allocated once, zeroed, and kept for every later file.
  if (!m_lpIndex) m_lpIndex.reset(new (std::nothrow) DWORD[RECORD_INDEX_ENTRIES][2]());
  return m_lpIndex ? 1 : 0;
}

int CSchRecord::FreeBuffer() {
  m_lpIndex.reset();
  return 1;
}

int CSchRecord::CreateResource() {
  m_hRingLock = tp::createSemaphore(1, 1);
  m_hFrameReady = tp::createSemaphore(0, 1);
  m_hStopEvent = tp::createEvent(false, false);
  m_hAckEvent = tp::createEvent(false, false);
  return m_hRingLock && m_hFrameReady && m_hStopEvent && m_hAckEvent ? 1 : 0;
}

int CSchRecord::CloseResource() {
  for (HANDLE* h : {&m_hRingLock, &m_hFrameReady, &m_hStopEvent, &m_hAckEvent}) tp::closeHandle(*h);
  return 1;
}

int CSchRecord::CreateThread(const CFrameRing& ring, HANDLE pollEvent, HANDLE endEvent, std::string folder) {
  // Any previous thread is ended first. The ring is captured by reference, so it must outlive the
  // thread.
  EndThread();
  m_strFolder = std::move(folder);
  m_hThread = StartWorkerThread(
      "schedule record",
      [this, &ring, pollEvent, endEvent] { return Sch_Record_Thread(ring, pollEvent, endEvent); }, &m_dwThreadId);
  return m_hThread ? 1 : 0;
}

int CSchRecord::EndThread() {
  if (m_hThread) tp::endThread(m_hThread, kThreadEndWaitMs);
  return 1;
}

int CSchRecord::StopRecord() {
  // A recording that changes files has none open for a moment; it is still under way.
  if (FileOpen() || m_fRecording) {
    tp::setEvent(m_hStopEvent);
    tp::waitOne(m_hAckEvent, kSchStopAckWaitMs);
  }
  return 1;
}

int CSchRecord::WindowAt(std::time_t now) const {
  for (std::size_t i = 0; i < m_Schedule.size(); ++i) {
    const ScheduleWindow& w = m_Schedule[i];
    // The window is half-open: now == tEnd is outside it.
    if (w.dwUsed && w.tStart <= now && now < w.tEnd) return static_cast<int>(i);
  }
  return -1;
}

DWORD CSchRecord::Sch_Record_Thread(const CFrameRing& ring, HANDLE pollEvent, HANDLE endEvent) {
  // A window whose file could not be created is not tried again, so the message is
  // shown once per window instead of every second.
  int refusedWindow = -1;
  for (;;) {
    const HANDLE objects[] = {pollEvent, endEvent, m_hStopEvent};
    // Index 0 is poll, 1 is end and 2 is stop. A timeout also goes on to check the schedule.
    const int woke = tp::waitAny(objects, SCH_POLL_MS);
    if (woke == 1 || woke == tp::kWaitFailed || woke == tp::kWaitStopped) return 0;
    // A stop that reached the idle thread has nothing to finish.
    if (woke == 2) tp::setEvent(m_hAckEvent);
    const int window = WindowAt(std::time(nullptr));
    // A refused window stays refused until a different window is found.
    if (window < 0 || window == refusedWindow) continue;
    refusedWindow = -1;
    if (!OpenFile()) {
      refusedWindow = window;
      tp::showMessageBox(kCreateFailedText);
      continue;
    }
    if (!RecordWindow(ring, window, endEvent)) return 0;
  }
}

bool CSchRecord::RecordWindow(const CFrameRing& ring, int window, HANDLE endEvent) {
  m_fRecording = 1;
  bool started = false;
  bool sessionGoesOn = true;
  bool stopped = false;
  for (bool recording = true; recording;) {
    const HANDLE objects[] = {m_hFrameReady, m_hStopEvent, endEvent};
    // Index 0 means the hand-over has passed a frame and the ring lock with it, so this thread
    // must release the lock.
    int woke = tp::waitAny(objects, tp::kInfinite);
    bool holdsLock = woke == 0;
    bool failed = false;
    if (woke == 0) {
      const WORD newest = ring.NewestSlot();
      if (!started) {
        // A file begins at the newest frame a decoder can start from.
        const int first = NewestSlotOfKind(ring, newest, SCH_KIND_START);
        started = first >= 0;
        if (started) failed = !WriteSlots(ring, static_cast<WORD>(first));
      } else {
        // The full file is finished and a new one opened; a failure in either ends the recording.
        if (m_dwFrames >= RECORD_ROLLOVER_FRAMES && ring.SlotKind(newest) == SCH_KIND_CHANGE)
          failed = !FinishFile() || !OpenFile();
        failed = failed || !WriteFrame(ring, newest);
      }
      // Example: the end of the window is checked at frames 30, 60 and so on, and on every frame
      // before the start while m_dwFrames is 0.
      if (!failed && m_dwFrames % SCH_WINDOW_CHECK_FRAMES == 0 && WindowAt(std::time(nullptr)) != window)
        recording = false;
    } else {
      // Stop, end of the session or a failed wait: the recording ends with the lock
      // taken, so the hand-over passes no frame to a recorder that has stopped.
      stopped = woke == 1;
      // The session goes on only after a stop; an end or a failed wait returns false.
      sessionGoesOn = stopped;
      woke = tavix::stream::TakeRingLockForStop(m_hFrameReady, m_hRingLock, endEvent);
      // Results 0 and 1 both leave the lock held; any other result means it is not held.
      holdsLock = woke == 0 || woke == 1;
      // A frame already passed on is written before the file ends.
      if (woke == 0 && started) failed = !WriteFrame(ring, ring.NewestSlot());
      recording = false;
    }
    if (failed || !recording) {
      // The recording flag is cleared before the file is finished.
      m_fRecording = 0;
      recording = false;
      if (!FinishFile() || failed) tp::reportDiagnostic("schedule record file could not be written: " + m_strPath);
      // The acknowledgement is sent only on a stop, and only after the file is finished.
      if (stopped) tp::setEvent(m_hAckEvent);
    }
    // The lock is given back on every pass that holds it, including the last.
    if (holdsLock) tp::releaseSemaphore(m_hRingLock);
  }
  return sessionGoesOn;
}

bool CSchRecord::OpenFile() {
  if (!AllocateBuffer()) return false;
  const int fd = CreateNewRecordFile(m_strFolder, ScheduleFileBase(), ".lm4", m_strPath);
  if (fd < 0) return false;
  m_dwPosition = 0;
  m_dwFrames = 0;
  m_hFile = fd;
  return true;
}

// The walk wraps around the ring and ends at the newest slot as read at the call; when `first` is
// the newest slot, exactly one frame is written.
bool CSchRecord::WriteSlots(const CFrameRing& ring, WORD first) {
  const WORD newest = ring.NewestSlot();
  for (WORD slot = first;; slot = static_cast<WORD>((slot + 1) % PREALARM_SLOTS)) {
    if (!WriteFrame(ring, slot)) return false;
    if (slot == newest) return true;
  }
}

bool CSchRecord::WriteFrame(const CFrameRing& ring, WORD slot) {
  // A full index fails the write, which ends the recording.
  if (m_dwFrames >= RECORD_INDEX_ENTRIES) return false;
  const FrameDescriptor& d = ring.Descriptor(slot);
  const DWORD length = std::min(d.dwLength, PREALARM_SLOT_SIZE);
  m_Record.clear();
  const auto append = [this](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const BYTE*>(data);
    m_Record.insert(m_Record.end(), bytes, bytes + size);
  };
  // The stream header goes only before the first frame, so the first index offset points past it
  // to the descriptor.
  if (m_dwFrames == 0) append(&m_StreamHeader, sizeof m_StreamHeader);
  const DWORD offset = m_dwPosition + static_cast<DWORD>(m_Record.size());
  append(&d, sizeof d);
  append(ring.Slot(slot), length);
  if (!WriteRecordFileAt(m_hFile, std::as_bytes(std::span(m_Record)), m_dwPosition)) {
    // Leave no half frame behind.
    [[maybe_unused]] const int cut = ::ftruncate(m_hFile, m_dwPosition);
    return false;
  }
  m_lpIndex[m_dwFrames][0] = offset;
  m_lpIndex[m_dwFrames][1] = ring.SlotKind(slot);
  ++m_dwFrames;
  m_dwPosition += static_cast<DWORD>(m_Record.size());
  return true;
}

bool CSchRecord::FinishFile() {
  const int fd = m_hFile;
  if (fd < 0) return true;
  // Each entry is two DWORDs. Example: 100 frames give 800 index bytes, then the 4-byte count at
  // m_dwPosition + 800.
  const std::size_t indexBytes = std::size_t{m_dwFrames} * sizeof m_lpIndex[0];
  bool written = WriteRecordFileAt(fd, {reinterpret_cast<const std::byte*>(m_lpIndex.get()), indexBytes}, m_dwPosition);
  written = written && WriteRecordFileAt(fd, {reinterpret_cast<const std::byte*>(&m_dwFrames), sizeof m_dwFrames},
                                         static_cast<off_t>(m_dwPosition + indexBytes));
  // close is attempted even after a failed write.
  written = ::close(fd) == 0 && written;
  // Given up only now: whoever finds no file open may take the last one for finished.
  m_hFile = -1;
  m_dwFrames = 0;
  m_dwPosition = 0;
  return written;
}
