#include "app/session_resources.h"

#include <array>

#include "app/kernel_object.h"
#include "app/session_lifetime_thread.h"
#include "app/stream_threads.h"
#include "app/worker_threads.h"
#include "platform/thread.h"

using tavix::CloseHandleMember;
using tavix::CopyHandleMember;
using tavix::CreateEventMember;
using tavix::EndThreadMember;
using tavix::platform::resetEvent;
using tavix::platform::setEvent;
using tavix::StartThreadMember;
using tavix::TakeHandleMember;
using tavix::app::SessionResourceMutex;

namespace tavix::app {

std::recursive_mutex& SessionResourceMutex() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace tavix::app

BOOL InitLoginResource() {
  std::lock_guard guard(SessionResourceMutex());
  KernelObject& app = *g_lpApp;
  // The last teardown may have asked a stream that had already ended to stop, and a late
  // answer may be left: neither may end or answer for this session's stream.
  resetEvent(CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent));
  resetEvent(CopyHandleMember(app.h_FeedBackForNotifyResetEvent));
  if (!CreateEventMember(app.h_StartToGetJpegImageEvent, false) ||
      !CreateEventMember(app.h_EndofGetJpegImageEvent, true) || !CreateEventMember(app.h_TimerEvent, false) ||
      !CreateEventMember(app.h_EndofTimerEvent, false)) {
    return 0;
  }

  if (!StartThreadMember(app.h_ConnectionThread, app.dw_ConnectionThreadId, "SessionLifetimeThread",
                         SessionLifetimeThread)) {
    return 0;
  }
  if (!CreateEventMember(app.h_StartToShowImageEvent, false) || !CreateEventMember(app.h_EndofShowImageEvent, false) ||
      !CreateEventMember(app.h_FinishShowImageJobEvent, false)) {
    return 0;
  }

  app.b_StreamFormat = 0;
  // Thread priorities are not copied: every blocking call wakes on its stop request.
  if (!StartThreadMember(app.h_GetJpegImageThread, app.dw_GetJpegImageThreadId, "Jpeg_TCP_Get_Image_Data_Thread",
                         Jpeg_TCP_Get_Image_Data_Thread) ||
      !StartThreadMember(app.h_ComposeImageDataThread, app.dw_ComposeImageDataThreadId,
                         "Jpeg_Compose_Image_Data_Thread", Jpeg_Compose_Image_Data_Thread) ||
      !StartThreadMember(app.h_ShowImageDataThread, app.dw_ShowImageDataThreadId, "Jpeg_Show_Image_Data_Thread",
                         Jpeg_Show_Image_Data_Thread)) {
    return 0;
  }
  // A recorder whose thread did not start records nothing; the stream goes on.
  app.C_AlarmRecord.CreateThread(app.C_FrameRing, app.h_EndofGetJpegImageEvent, app.b_StreamFormat);
  app.C_UserRecord.CreateThread(app.C_FrameRing, app.h_EndofGetJpegImageEvent, app.b_StreamFormat);
  return 1;
}

BOOL ExitLoginResource() {
  std::lock_guard guard(SessionResourceMutex());
  KernelObject& app = *g_lpApp;
  setEvent(CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent));
  setEvent(CopyHandleMember(app.h_EndofShowImageEvent));
  setEvent(CopyHandleMember(app.h_EndofGetJpegImageEvent));
  tavix::platform::sleepMs(100);

  EndThreadMember(app.h_PlayAudioWavThread, 10);
  EndThreadMember(app.h_ConnectionThread, 30);

  if (const HANDLE getThread = CopyHandleMember(app.h_GetJpegImageThread)) {
    // A stream already lost has ended its thread without an answer: its end is the answer.
    const std::array<HANDLE, 2> answered = {CopyHandleMember(app.h_FeedBackForNotifyResetEvent), getThread};
    tavix::platform::waitAny(answered, 2000);
    EndThreadMember(app.h_GetJpegImageThread, 500);
  }
  EndThreadMember(app.h_ComposeImageDataThread, 30);
  CloseHandleMember(app.h_StartToGetJpegImageEvent);
  EndThreadMember(app.h_ShowImageDataThread, 1000);
  app.C_AlarmRecord.EndThread();
  app.C_UserRecord.EndThread();
  app.C_SchRecord.EndThread();

  // The end-of-stream event goes last: the recorder threads watch it until they end.
  HANDLE endOfStream = TakeHandleMember(app.h_EndofGetJpegImageEvent);
  tavix::platform::resetEvent(endOfStream);
  tavix::platform::closeHandle(endOfStream);

  CloseHandleMember(app.h_StartToShowImageEvent);
  CloseHandleMember(app.h_EndofShowImageEvent);
  CloseHandleMember(app.h_FinishShowImageJobEvent);
  CloseHandleMember(app.h_TimerEvent);
  CloseHandleMember(app.h_EndofTimerEvent);
  CloseHandleMember(app.h_WaveBufferDoneEvent);
  CloseHandleMember(app.h_StopAlarmAudioEvent);
  return 1;
}

namespace tavix::app {

void SignalSessionStart() {
  std::lock_guard guard(SessionResourceMutex());
  setEvent(CopyHandleMember(g_lpApp->h_TimerEvent));
  setEvent(CopyHandleMember(g_lpApp->h_StartToGetJpegImageEvent));
}

}  // namespace tavix::app
