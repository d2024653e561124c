/*
 * Handles the main dialog's tool commands: connect and disconnect, resolution, quality, colour
 * adjustment, snapshot, recording and system setup, plus alarm-sound start and stop and
 * recording-failure notices. connectToolButtons binds each tool id to its handler. Handlers that
 * need video check f_StreamAlive first and show a message instead of acting. Setting changes store
 * the new value, send it with the session cookie, and restore the old value with a message if
 * sending fails. Longer work such as disconnecting, stopping a recording or fetching the device
 * configuration runs through RunLocalWork or RunDeviceRequest.
 */
#include <array>
#include <cstdint>
#include <string>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/process_threads.h"
#include "app/record_status.h"
#include "app/relogin_thread.h"
#include "app/worker_threads.h"
#include "gui/message_box_service.h"
#include "gui/vtx_button.h"
#include "mainwnd/device_config_load.h"
#include "mainwnd/device_request_wait.h"
#include "mainwnd/system_dialog_maker.h"
#include "mainwnd/color_adjust_dialog.h"
#include "mainwnd/color_values.h"
#include "mainwnd/split_string_text.h"
#include "mainwnd/tavix_dlg.h"
#include "mainwnd/window_commands.h"
#include "mainwnd/window_texts.h"
#include "app/session_globals.h"
#include "gui/modal_runner.h"
#include "net/cgi_query.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "res/string_table.h"
#include "app/alarm_sound_thread.h"
#include "stream/record_file.h"
#include "stream/stream_messages.h"

using tavix::app::DisconnectSession;
using tavix::app::EndReLoginThread;
using tavix::app::RECORD_CREATE_FAILED_TEXT_ID;
using tavix::app::StartReLoginThread;
using tavix::CopyHandleMember;
using tavix::EndThreadMember;
using tavix::mainwnd::ColorFamilyOf;
using tavix::mainwnd::IDC_CONNECT;
using tavix::mainwnd::IDC_QUALITY;
using tavix::mainwnd::IDC_RESOLUTION;
using tavix::mainwnd::kAlarmWaveFailedText;
using tavix::mainwnd::kCgiGetColor;
using tavix::mainwnd::kCgiSetquality;
using tavix::mainwnd::kCgiSetresolution;
using tavix::mainwnd::kConfigFailedText;
using tavix::mainwnd::kNoDialogText;
using tavix::mainwnd::kNoStreamText;
using tavix::mainwnd::kQualityFailedText;
using tavix::mainwnd::kResolutionFailedText;
using tavix::mainwnd::kSendTimeoutText;
using tavix::mainwnd::ParseGetColorReply;
using tavix::mainwnd::SplitStringPart;
using tavix::platform::StartWorkerThread;
using tavix::StoreHandleMember;
using tavix::stream::kAlarmAudioStop;

namespace {

// The most reply bytes the colour request accepts.
constexpr DWORD kColorReplyCapacity = 256;
constexpr WORD IDC_COLOR = 999;
constexpr WORD kToolsRecordTipId = 1005;
// How long a failure text stays on the status line before the statistics may replace it.
constexpr std::uint64_t kFailureTextHoldMs = 5000;
constexpr WORD IDC_SNAPSHOT = 1004;
constexpr WORD IDC_RECORD = 1005;
constexpr WORD IDC_SYSTEM_CONFIG = 1006;
// The wait in milliseconds given to EndReLoginThread when disconnecting.
constexpr DWORD kReloginEndMs = 30;
// The wait in milliseconds given to EndThreadMember for the alarm player.
constexpr DWORD kSoundEndMs = 10;
constexpr const char* kDisconnectText = "DISCONNECT!!";
constexpr const char* kConnectText = "CONNECT!!";

// Sends a setting request with the session's cookie first; true when the device took it.
bool sendSetting(BYTE command, const char* name, DWORD value) {
  CCgiQuery query(command);
  const std::string id = g_szSessionID.get();
  // The cookie is added only when a session id exists; the setting value is sent as an int.
  if (!id.empty()) query.AddParam("Cookie", id);
  query.AddParam(name, static_cast<int>(value));
  return tavix::mainwnd::SendWindowRequest(command, query) != 0;
}

}  // namespace

// Toggles the resolution between 0 and 1. For example, 0 becomes 1 and is sent as RES=1, and a
// failed send puts 0 back. A stored value above 1 is neither changed nor sent, but the button
// image still follows it.
void CTavixDlg::OnResol() {
  auto& setting = app_.CSettingINI.m_dwImageResolution;
  const DWORD old = setting.load();
  if (old <= 1) {
    setting = old == 0 ? 1 : 0;
    if (!sendSetting(kCgiSetresolution, "RES", setting.load())) {
      setting = old;
      tavix::gui::showMessageBoxId(this, kResolutionFailedText);
    }
  }
  if (CVtxButton* button = panelButtons_.buttonOf(IDC_RESOLUTION)) button->SetImageIndex(static_cast<int>(setting.load()));
}

// Cycles the quality 0, 1, 2 and back to 0; a value above 2 is left alone and not sent.
void CTavixDlg::OnQuility() {
  auto& setting = app_.CSettingINI.m_dwAlarmTriggerQuality;
  const DWORD old = setting.load();
  if (old <= 2) {
    setting = (old + 1) % 3;
    if (!sendSetting(kCgiSetquality, "QUA", setting.load())) {
      setting = old;
      tavix::gui::showMessageBoxId(this, kQualityFailedText);
    }
  }
  if (CVtxButton* button = panelButtons_.buttonOf(IDC_QUALITY)) button->SetImageIndex(static_cast<int>(setting.load()));
}

// The device's current colours are fetched first, and the modal dialog opens with the parsed reply
// and the colour family of the model.
void CTavixDlg::OnColorButton() {
  if (!app_.f_StreamAlive) {
    tavix::gui::showMessageBoxId(this, kNoStreamText);
    return;
  }
  CCgiQuery query(kCgiGetColor);
  const std::string id = g_szSessionID.get();
  if (!id.empty()) query.AddParam("Cookie", id);
  std::string reply;
  if (!tavix::mainwnd::SendWindowRequest(kCgiGetColor, query, {}, &reply, kColorReplyCapacity)) {
    tavix::gui::showMessageBoxId(this, kSendTimeoutText);
    return;
  }
  const std::string model = app_.str_ProductID.get();
  CColorAdjustDlg dialog(this, ColorFamilyOf(model, app_.b_MultiChannel),
                         ParseGetColorReply(reply));
  tavix::gui::runModal(dialog);
}

// Ids with no button in panelButtons_ are skipped; each click calls its handler through the member
// pointer.
void CTavixDlg::connectToolButtons() {
  const std::array<std::pair<WORD, void (CTavixDlg::*)()>, 7> commands = {{
      {IDC_CONNECT, &CTavixDlg::OnLogin},
      {IDC_RESOLUTION, &CTavixDlg::OnResol},
      {IDC_QUALITY, &CTavixDlg::OnQuility},
      {IDC_COLOR, &CTavixDlg::OnColorButton},
      {IDC_SNAPSHOT, &CTavixDlg::OnSnapshoot},
      {IDC_RECORD, &CTavixDlg::OnRecordButton},
      {IDC_SYSTEM_CONFIG, &CTavixDlg::OnSetupButton},
  }};
  for (const auto& [id, command] : commands) {
    if (CVtxButton* button = panelButtons_.buttonOf(id)) {
      // A copy: clang before 16 cannot capture a structured binding.
      connect(button, &QAbstractButton::clicked, this, [this, handler = command] { (this->*handler)(); });
    }
  }
}

// With a session active this disconnects; otherwise it starts a re-login and changes the button
// and text only if the thread starts.
void CTavixDlg::OnLogin() {
  if (app_.f_SessionActive) {
    tavix::mainwnd::ReleaseSystemDialog(app_);
    app_.f_SystemDialogOpen.exchange(0);
    panelButtons_.SetStateByFlag(1, 1);
    SetStatusText(kDisconnectText);
    EndReLoginThread(kReloginEndMs);
    // The teardown waits for the stream threads; the window keeps painting meanwhile. It
    // runs also while no frame is received yet, so a stream a re-login has just started
    // cannot go on behind the disconnect.
    tavix::mainwnd::RunLocalWork([] { DisconnectSession(); });
    // What the ended re-login posted before it ended was shown during the wait; the
    // disconnect's button and text stay last.
    panelButtons_.SetStateByFlag(1, 1);
    SetStatusText(kDisconnectText);
    // f_SessionActive is cleared only after the teardown has finished.
    app_.f_SessionActive = 0;
    // The info and alarm texts are cleared under the lock that paintStatusLine copies them with.
    std::lock_guard guard(textLock_);
    m_strInfoText.clear();
    m_strAlarmText.clear();
    return;
  }
  if (StartReLoginThread()) {
    SetStatusText(kConnectText);
    panelButtons_.SetStateByFlag(1, 0);
  }
}

void CTavixDlg::OnSnapshoot() {
  if (!app_.f_StreamAlive) {
    tavix::gui::showMessageBoxId(this, kNoStreamText);
    return;
  }
  // Only raises f_SnapshotRequest; this handler captures nothing itself.
  app_.f_SnapshotRequest = 1;
}

void CTavixDlg::OnRecordButton() {
  if (!app_.f_StreamAlive) {
    tavix::gui::showMessageBoxId(this, kNoStreamText);
    return;
  }
  CVtxButton* record = panelButtons_.buttonOf(IDC_RECORD);
  CUserRecord& recorder = app_.C_UserRecord;
  // Stopping resets the tooltip and image first, then runs StopRecord through RunLocalWork.
  if (recorder.m_fRecording) {
    record->setToolTip(SplitStringPart(kToolsRecordTipId, false));
    record->SetImageIndex(0);
    tavix::mainwnd::RunLocalWork([&recorder] { recorder.StopRecord(); });
    return;
  }
  // On success the button shows its second tooltip and image 1; on failure m_fRecording is cleared
  // and a message is shown.
  if (recorder.OpenRecordFile(app_.CSettingINI.m_strRecordPath.get(), app_.b_StreamFormat)) {
    record->setToolTip(SplitStringPart(kToolsRecordTipId, true));
    record->SetImageIndex(1);
  } else {
    recorder.m_fRecording = 0;
    tavix::gui::showMessageBoxId(this, RECORD_CREATE_FAILED_TEXT_ID);
  }
}

// Only manual recordings reset the record button; the failure text comes from the string table by
// textId.
void CTavixDlg::OnRecordFailed(std::uintptr_t textId, std::intptr_t kind) {
  if (kind == tavix::stream::RECORD_KIND_MANUAL) {
    CVtxButton* record = panelButtons_.buttonOf(IDC_RECORD);
    record->setToolTip(SplitStringPart(kToolsRecordTipId, false));
    record->SetImageIndex(0);
  }
  SetStatusText(std::string(tavix::res::LoadStringText(static_cast<unsigned>(textId))));
  // The user gets time to read why the recording stopped before the statistics return.
  std::lock_guard guard(textLock_);
  statusHeldUntilMs_ = tavix::platform::steadyMs() + kFailureTextHoldMs;
}

// The button acts as a toggle: if the system dialog is open, its flag is cleared and the dialog is
// released. Otherwise any leftover dialog is released before the configuration is fetched.
void CTavixDlg::OnSetupButton() {
  if (app_.f_SystemDialogOpen.exchange(0)) {
    tavix::mainwnd::ReleaseSystemDialog(app_);
    return;
  }
  tavix::mainwnd::ReleaseSystemDialog(app_);
  if (!app_.f_StreamAlive) {
    tavix::gui::showMessageBoxId(this, kNoStreamText);
    return;
  }
  BOOL loaded = 0;
  // LoadDeviceConfig receives a callback that reports closing_, so the fetch can see a window that
  // is closing.
  tavix::mainwnd::RunDeviceRequest([&] { loaded = LoadDeviceConfig(app_, [this] { return closing_.load(); }); });
  // The window may have closed during the fetch: then nothing is shown or built.
  if (destroyed_ || closing_) return;
  if (!loaded) {
    tavix::gui::showMessageBoxId(this, kConfigFailedText);
    return;
  }
  // f_SystemDialogOpen is set only after the dialog has been built.
  app_.lp_SystemDialog = tavix::mainwnd::MakeSystemDialog(app_, this);
  if (!app_.lp_SystemDialog) {
    tavix::gui::showMessageBox(this, QString::fromLatin1(kNoDialogText));
    return;
  }
  app_.f_SystemDialogOpen.exchange(1);
}

// kAlarmAudioStop ends playback; any other lParam starts the alarm sound unless it is already
// started.
void CTavixDlg::OnAlarmAudio(std::uintptr_t, std::intptr_t lParam) {
  if (lParam == kAlarmAudioStop) {
    app_.f_AlarmAudioStarted = 0;
    // The stop event is set only if the sound was playing, and exchange clears the playing flag at
    // the same time.
    if (app_.f_AlarmAudioPlaying.exchange(0)) tavix::platform::setEvent(CopyHandleMember(app_.h_StopAlarmAudioEvent));
    EndThreadMember(app_.h_PlayAudioWavThread, kSoundEndMs);
    return;
  }
  // The alarm's next frames ask again while the box is up, from inside its loop: one box at a time.
  if (app_.f_AlarmAudioStarted || alarmWaveBoxUp_) return;
  // Signals any current player to stop before the new wave is loaded.
  tavix::platform::setEvent(CopyHandleMember(app_.h_StopAlarmAudioEvent));
  if (!app_.C_AlarmSound.LoadWave(app_.CSettingINI.m_strTriggerWavPath.get())) {
    alarmWaveBoxUp_ = true;
    tavix::gui::showMessageBoxId(this, kAlarmWaveFailedText);
    alarmWaveBoxUp_ = false;
    return;
  }
  // The old player ends before its events are replaced, so it never waits on a closed one.
  EndThreadMember(app_.h_PlayAudioWavThread, kSoundEndMs);
  // Fresh buffer-done and stop events replace the old ones, and the sound object receives a copy
  // of the new buffer-done handle.
  StoreHandleMember(app_.h_WaveBufferDoneEvent, tavix::platform::createEvent(false, false));
  StoreHandleMember(app_.h_StopAlarmAudioEvent, tavix::platform::createEvent(false, false));
  app_.C_AlarmSound.SetBufferDoneEvent(CopyHandleMember(app_.h_WaveBufferDoneEvent));
  HANDLE player = StartWorkerThread("PlayAudioWavThread", [] { return PlayAudioWavThread(); }, &app_.dw_PlayAudioWavThreadId);
  // If the thread does not start, both flags stay 0, so the next alarm request tries again.
  if (!player) return;
  StoreHandleMember(app_.h_PlayAudioWavThread, player);
  app_.f_AlarmAudioPlaying = 1;
  app_.f_AlarmAudioStarted = 1;
}
