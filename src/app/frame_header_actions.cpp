/*
 * Turns the events parsed from one frame header into actions on the shared state and the main
 * window. These cover channel switching, panel mode, the device clock, status text, camera state,
 * and alarm sound and recording. Alarm sound and recording are handled only for devices with a
 * special-type slave, a K47R model or the H6N family.
 */
#include "app/frame_header_actions.h"

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "platform/window_messages.h"
#include "stream/stream_hooks.h"
#include "stream/stream_messages.h"

using tavix::stream::kAlarmAudioStart;
using tavix::stream::kAlarmAudioStop;
using tavix::stream::streamHooks;
using tavix::stream::StreamHooks;

namespace tavix::app {

namespace {

using tavix::stream::ask;

constexpr const char* kBackupNotice = "Network backup,stop video!!";

// Milliseconds and the day of the week are ignored, so only a change of second counts.
bool SameSecond(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

}  // namespace

void ActOnFrameHeader(const tavix::stream::FrameHeaderEvents& events) {
  const StreamHooks& hooks = streamHooks();
  KernelObject& app = *g_lpApp;
  MainWindowPort* const window = app.lp_MainDialog;
  // Read before the R.E.T.R. report below may change it.
  const bool triggerRecord = app.CSettingINI.m_bAlarmTriggerRecord != 0;
  // Sound starts on a present event only while no alarm audio plays, and recording starts only on
  // a raised event; both need the trigger-record setting.
  const bool soundStart = events.eventPresent && !app.f_AlarmAudioPlaying && triggerRecord;
  const bool startRecord = events.eventRaised && triggerRecord;

  if (events.motionChannel && IsDvrModel() && IsMultiChannel() != 0 &&
      app.CSettingINI.m_bAlarmAutoSwitchVideo != 0 && window) {
    window->SelectChannel(*events.motionChannel);
  }

  if (events.retrState) app.C_ControlD.SetPanelMode(*events.retrState);

  if (events.deviceTime && !SameSecond(*events.deviceTime, app.st_DeviceTime.get())) {
    app.st_DeviceTime.set(*events.deviceTime);
    // The indicator refresh is posted once per new device second, and only for K47R and P20T
    // models.
    if (IsK47RModel() || IsP20TModel())
      tavix::platform::postMessage(app.h_MainDialogHandle, WM_REFRESH_INDICATOR, 0, 0);
  }

  if (events.backupNotice && window) window->SetStatusText(kBackupNotice);

  if (events.cameraState && IsP20TModel() && window) window->ShowCameraState(*events.cameraState);

  if (!(app.C_ControlD.HasSpecialTypeSlave() || IsK47RModel() || IsH6NFamily())) return;
  if (!app.f_AlarmAudioPlaying && soundStart)
    tavix::platform::postMessage(app.h_MainDialogHandle, WM_POSTALARMAUDIO, 0, kAlarmAudioStart);
  else if (events.eventEnded)
    tavix::platform::postMessage(app.h_MainDialogHandle, WM_POSTALARMAUDIO, 0, kAlarmAudioStop);
  const bool fileOpen = ask(hooks.alarmRecordFileOpen);
  // Opens the record on a raised event when no file is open, and stops an open one when no event
  // is raised; otherwise the recording state is left as is.
  if (startRecord && !fileOpen) {
    if (hooks.openAlarmRecord) hooks.openAlarmRecord(app.CSettingINI.m_strRecordPath.get());
  } else if (!startRecord && fileOpen) {
    if (hooks.stopAlarmRecord) hooks.stopAlarmRecord();
  }
  // Called for every header without a raised event, whether or not a file was open.
  if (!startRecord && hooks.alarmRecordNotAsked) hooks.alarmRecordNotAsked();
}

void InstallFrameHeaderHooks(StreamHooks& hooks) {
  hooks.headerInFrameLength = [] { return IsP20TModel() != 0; };
  hooks.actOnHeader = ActOnFrameHeader;
}

}  // namespace tavix::app
