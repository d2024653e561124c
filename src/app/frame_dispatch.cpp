/*
 * Hands each composed frame to the three recorders through a shared pre-alarm ring, and installs
 * the stream hooks that reach the shared state's recorders. Each recorder's ring lock guards the
 * ring. All three locks are taken before a frame is written. Each is then either passed on through
 * that recorder's frame-ready semaphore or released.
 */
#include "app/frame_dispatch.h"

#include "app/frame_header_actions.h"
#include "app/kernel_object.h"
#include "platform/sync.h"
#include "stream/stream_hooks.h"

using tavix::app::InstallFrameHeaderHooks;
using tavix::stream::RecordLocalTime;
using tavix::stream::STREAM_HEADER_NOT_PREPARED;
using tavix::stream::StreamHooks;

namespace tp = tavix::platform;

namespace {

constexpr int kFrameKindJpeg = 3;

// Passes the frame to a recorder that records (its lock stays taken until the recorder
// has the frame) or gives a recorder that does not record its lock back.
void HandOver(bool recording, const HANDLE& ringLock, const HANDLE& frameReady) {
  tp::releaseSemaphore(recording ? frameReady : ringLock);
}

}  // namespace

int DispatchFrameToRecorders(const BYTE* frame, DWORD length, DWORD timeStamp, int, int, int, BOOL noPicture) {
  KernelObject& app = *g_lpApp;
  // Without an allocated ring no lock is taken and nothing is recorded.
  if (!app.C_FrameRing.Allocated()) return 0;
  SYSTEMTIME now = RecordLocalTime();
  // The capture time is stored without its day of the week.
  now.wDayOfWeek = 0;

  CAlarmRecord& alarm = app.C_AlarmRecord;
  CUserRecord& user = app.C_UserRecord;
  CSchRecord& sch = app.C_SchRecord;
  const HANDLE* locks[] = {&alarm.m_hRingLock, &user.m_hRingLock, &sch.m_hRingLock};
  for (int i = 0; i < 3; ++i) {
    if (tp::waitOne(*locks[i], tp::kInfinite) != 0) {
      while (i-- > 0) tp::releaseSemaphore(*locks[i]);
      return 0;
    }
  }

  FrameDescriptor fields;
  fields.wWidth = app.w_ImageWidth;
  fields.wHeight = app.w_ImageHeight;
  fields.dwTimeStamp = timeStamp;
  fields.bChannel = app.CSettingINI.m_bSelectedChannel;
  fields.dwNoPicture = noPicture ? 1 : 0;
  fields.stCaptureTime = now;
  // A null frame is stored with length 0.
  const WORD slot = app.C_FrameRing.PutFrame({frame, frame ? length : 0}, fields);
  alarm.CountRingFrame();

  const bool alarmRecording = alarm.m_fRecording != 0;
  // The alarm stream header is prepared once, from the first slot written while the recorder
  // records and its header is not yet prepared.
  if (alarmRecording && alarm.StreamState() == STREAM_HEADER_NOT_PREPARED)
    alarm.PrepareStreamHeader(now, app.C_FrameRing.Descriptor(slot), app.b_StreamFormat);
  HandOver(alarmRecording, alarm.m_hRingLock, alarm.m_hFrameReady);
  HandOver(user.m_fRecording != 0, user.m_hRingLock, user.m_hFrameReady);
  HandOver(sch.m_fRecording != 0, sch.m_hRingLock, sch.m_hFrameReady);
  return 1;
}

namespace tavix::app {

void InstallRecorderStreamHooks(StreamHooks& hooks) {
  // The kind is always JPEG, and the dispatch result is dropped.
  hooks.dispatchFrameToRecorders = [](const BYTE* frame, DWORD length, DWORD timeStamp, BOOL noPicture) {
    DispatchFrameToRecorders(frame, length, timeStamp, kFrameKindJpeg, 0, 0, noPicture);
  };
  hooks.alarmRecordFileOpen = [] { return g_lpApp->C_AlarmRecord.m_fFileOpen != 0; };
  // Every header of an alarm tries again; the failure is told once per alarm.
  hooks.openAlarmRecord = [](const std::string& folder) {
    CAlarmRecord& alarm = g_lpApp->C_AlarmRecord;
    if (alarm.OpenRecordFile(folder) == 0) alarm.ReportOpenFailure();
  };
  hooks.stopAlarmRecord = [] { g_lpApp->C_AlarmRecord.StopRecord(); };
  hooks.alarmRecordNotAsked = [] { g_lpApp->C_AlarmRecord.AlarmOver(); };
  InstallFrameHeaderHooks(hooks);
}

}  // namespace tavix::app
