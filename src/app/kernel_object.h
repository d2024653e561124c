#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "app/alarm_record.h"
#include "app/device_info_block.h"
#include "app/user_record.h"
#include "app/view_mode.h"
#include "net/ping.h"
#include "platform/shared_text.h"
#include "platform/shared_value.h"
#include "platform/types.h"
#include "ptz/ctrl_file.h"
#include "ptz/ptz_slave_list.h"
#include "settings/debug_trace.h"
#include "settings/ini_settings.h"
#include "stream/alarm_sound.h"
#include "stream/frame_ring.h"
#include "stream/multimedia_timer.h"
#include "stream/rtp_header.h"
#include "stream/sch_record.h"
#include "stream/socket_frame_info.h"

namespace tavix::app {
class MainWindowPort;
class SystemDialogPort;
// One account row of the device, as the account page edits it.
struct UserAccountRow {
  DWORD used = 0;
  WORD level = 0;
  DWORD lifeTime = 0;
  std::string name;
  std::string password;
};

// The companion player's link for a growing download.
struct PlayerLink {
  DWORD dwPlayerProcessId = 0;
  HWND hPlayerWnd = 0;
  DWORD bPlayerAcked = 0;
  DWORD bPlayerClosed = 0;
  DWORD dwNotifyBytes = 0;
  DWORD bPlayerLaunched = 0;
  HANDLE hFileMutex;
  char szMutexName[32] = {};
};

// Per picture slot: four words that are only zeroed, then the frame's time-stamp
// difference.
struct FrameIntervalRecord {
  DWORD reserved[4] = {};
  DWORD dw_FrameInterval = 0;
};

}  // namespace tavix::app

// The one shared application state. Threads and windows read and write its members
// directly; the members that several threads change at once are atomic, and the texts
// that several threads write are SharedText.
struct KernelObject {
  // Process threads and the kernel-request bus.
  HANDLE h_Process_KernelMessageThread;
  DWORD dw_Process_KernelMessageThreadId = 0;
  HANDLE h_Process_Terminate_Thread;
  DWORD dw_Process_Terminate_ThreadId = 0;
  HANDLE h_Process_Init_Thread;
  DWORD dw_Process_Init_ThreadId = 0;
  HANDLE h_KernelMessageSemaphore;
  HANDLE h_KernelMessageLockSemaphore;
  HANDLE h_Process_Notify_TerminateEvent;
  HANDLE h_Process_Reply_TerminateEvent;
  HANDLE h_Process_Notify_InitEvent;
  HANDLE h_Process_Reply_InitEvent;
  HANDLE h_NotifyGetJPEGImageThreadResetEvent;
  HANDLE h_FeedBackForNotifyResetEvent;

  // Session threads.
  HANDLE h_ConnectionThread;
  DWORD dw_ConnectionThreadId = 0;
  HANDLE h_GetJpegImageThread;
  DWORD dw_GetJpegImageThreadId = 0;
  HANDLE h_ComposeImageDataThread;
  DWORD dw_ComposeImageDataThreadId = 0;
  HANDLE h_ShowImageDataThread;
  DWORD dw_ShowImageDataThreadId = 0;
  HANDLE h_LoginThread;
  HANDLE h_ReLoginThread;
  DWORD dw_ReLoginThreadId = 0;
  HANDLE h_UpgradeFirmwareThread;
  DWORD dw_UpgradeFirmwareThreadId = 0;
  HANDLE h_PlayAudioWavThread;
  DWORD dw_PlayAudioWavThreadId = 0;
  HANDLE h_ConnectFinishEvent;

  // Session events.
  HANDLE h_StartToGetJpegImageEvent;
  HANDLE h_EndofGetJpegImageEvent;
  HANDLE h_StartToShowImageEvent;
  HANDLE h_EndofShowImageEvent;
  HANDLE h_FinishShowImageJobEvent;
  HANDLE h_ScheduleRecordEvent;
  HANDLE h_TimerEvent;
  HANDLE h_EndofTimerEvent;
  HANDLE h_WaveBufferDoneEvent;
  HANDLE h_StopAlarmAudioEvent;

  // Helper objects and session flags.
  CPing C_Ping;
  std::atomic<BOOL> f_ReloginWaiting{0};
  std::atomic<BOOL> f_SessionActive{0};
  std::atomic<BOOL> f_StreamReceiving{0};

  // View and click state.
  std::atomic<BYTE> b_VideoClickMode{0};
  WORD w_PtzMouseX = 0;
  WORD w_PtzMouseY = 0;
  POINT pt_Mouse;
  // Set by the window, read and counted down by the drawing thread.
  std::atomic<WORD> w_MarkX{0};
  std::atomic<WORD> w_MarkY{0};
  std::atomic<WORD> w_MarkParam1{0};
  std::atomic<WORD> w_MarkParam2{0};
  std::atomic<WORD> w_MarkFrames{0};
  BOOL f_HasMmx = 0;
  std::atomic<BOOL> f_StreamAlive{0};
  BYTE b_VideoSystem = 0;
  // Written by the login paths and the session teardown while the life-time count reads it.
  std::atomic<int> dw_LifeTime{0};

  // Stream and picture rings.
  BYTE* lp_SocketBuffer = nullptr;
  BYTE* lp_ComposeBuffer = nullptr;
  BYTE* lp_ImageBuffer = nullptr;
  BYTE* lp_ScreenBuffer = nullptr;
  BYTE* lp_DrawBuffer = nullptr;
  BYTE* lp_ImageScratch = nullptr;
  BYTE* lp_FrameScratch = nullptr;
  BYTE* lp_CurrentImage = nullptr;
  HANDLE h_SocketBufferFreeSemaphore;
  HANDLE h_SocketBufferFilledSemaphore;
  HANDLE h_ImageBufferFreeSemaphore;
  HANDLE h_ImageBufferFilledSemaphore;
  WORD w_SocketBufferCount = 0;
  WORD w_ImageBufferCount = 0;
  WORD w_SocketWriteIndex = 0;
  WORD w_SocketReadIndex = 0;
  SocketFrameInfo* lp_SocketFrameInfo = nullptr;
  WORD w_TesselMp4DecodeIndex = 0;
  WORD w_ImageWriteIndex = 0;

  // Kernel-request slot, guarded by h_KernelMessageLockSemaphore.
  DWORD dw_KernelMessage = 0;
  std::uintptr_t dw_KernelMessageParam1 = 0;
  std::uintptr_t dw_KernelMessageParam2 = 0;

  // User level, view mode and preview hand-off.
  BYTE b_UserLevelIndex = 0;
  std::atomic<BYTE> b_VideoMode{0};
  BYTE b_ViewMode = 0;
  BYTE b_ViewModeApplied = 0;
  WORD w_PreviewWidth = 0;
  WORD w_PreviewHeight = 0;
  BYTE* lp_PreviewBuffer = nullptr;
  std::atomic<BOOL> f_PreviewRequest{0};
  HANDLE h_PreviewReadySemaphore;

  // Alarm sound and statistics.
  CAlarmSound C_AlarmSound;
  std::atomic<BOOL> f_AlarmAudioPlaying{0};
  std::atomic<BOOL> f_AlarmAudioStarted{0};
  std::atomic<DWORD> dw_StreamStartTick{0};
  std::atomic<DWORD> dw_StreamBytes{0};
  std::atomic<DWORD> dw_StreamStat{0};
  std::atomic<DWORD> dw_FramesShown{0};
  // Written by the compose thread, read by the kernel-request thread and the painter.
  std::atomic<WORD> w_LayoutIndex{0};
  std::atomic<BOOL> f_ShowPending{0};
  std::atomic<BOOL> f_SnapshotRequest{0};

  // Login result, identity and display.
  std::atomic<WORD> w_LoginResult{0};
  std::atomic<WORD> w_UserLevel{0};
  // The main window as the worker threads reach it; threads that start before the window
  // stores itself may read them at any time.
  std::atomic<HWND> h_MainDialogHandle{0};
  std::atomic<tavix::app::MainWindowPort*> lp_MainDialog{nullptr};
  tavix::platform::SharedText str_FWVersion;
  tavix::platform::SharedText str_BootVersion;
  tavix::platform::SharedText str_2041Version;
  tavix::platform::SharedText str_FPGAVersion;
  tavix::platform::SharedText str_ClientVersion;
  std::atomic<DWORD> dw_LifeTimeSeconds{0};
  WORD w_LogPixelsX = 0;
  WORD w_LogPixelsY = 0;
  float fl_DisplayScale = 0.0f;
  BYTE b_TurboRepeatStep = 0;
  BOOL f_PowerState = 0;
  void* h_LanguageDll = nullptr;

  // Peripheral and account tables, panel state and picture size.
  // Its R.E.T.R. reports set the alarm-recording switch of the settings below.
  CPtzSlaveList C_ControlD{&CSettingINI};
  std::array<tavix::app::UserAccountRow, 5> C_UserAccount;
  BOOL f_TurboMode = 0;
  BYTE b_StreamFormat = 0;
  WORD w_LanguageId = 0;
  DWORD dw_CtrlFileDeviceCount = 0;
  // The CtrlFile.ini records; FreeCtrlFileDevices releases them with their bindings.
  std::unique_ptr<CtrlFileDeviceRecord[]> lp_CtrlFileDevices;
  BOOL f_RetrEnable = 0;
  BOOL f_PresetMode = 0;
  // Written by the compose thread, read by the painter and by windows on the GUI thread.
  std::atomic<WORD> w_ImageWidth{0};
  std::atomic<WORD> w_ImageHeight{0};
  tavix::app::FrameIntervalRecord st_FrameIntervals[1];
  std::atomic<DWORD> dw_FramesShownMark{0};
  std::atomic<DWORD> dw_FramesShownSample{0};

  // Recording and stream parsing.
  CFrameRing C_FrameRing;
  CAlarmRecord C_AlarmRecord;
  CUserRecord C_UserRecord;
  CSchRecord C_SchRecord;
  CRtpHeader C_RtpHeader;
  CDebugTrace C_DebugTrace;
  // Written by the stream's header parser, read by the painter.
  tavix::platform::SharedValue<SYSTEMTIME> st_DeviceTime;
  BYTE b_InfoLineState = 0;
  std::atomic<DWORD> dw_Capability{0};
  std::atomic<BOOL> f_NoPicture{0};
  // Pictures the compose thread made of the stream, and frames it could not decode;
  // the stream thread ends a stream that brings frames but no picture.
  std::atomic<DWORD> dw_PicturesMade{0};
  std::atomic<DWORD> dw_FramesUndecodable{0};

  // Settings.
  CIniSettings CSettingINI;

  // Device identity.
  tavix::platform::SharedText str_ProductID;
  char ch_MacAddress[12] = {};
  tavix::platform::SharedText str_HostName;
  std::atomic<BYTE> b_MultiChannel{0};
  tavix::platform::SharedText str_DeviceTitle;
  // Filled only by UnpackDeviceInfo; its ch_FWVersion holds the firmware version digits
  // the firmware-upgrade dialog shows.
  tavix::app::DeviceInfoBlock st_DeviceInfo;

  // Device configuration: the raw sections, each the bytes the device sends.
  BYTE cfg_IP[24] = {};
  BYTE cfg_SECURE[196] = {};
  BYTE cfg_DNS[12] = {};
  BYTE cfg_SMTP[440] = {};
  BYTE cfg_FTP[104] = {};
  BYTE cfg_PPPOE_Old[68] = {};
  BYTE cfg_PPPOE[68] = {};
  BYTE cfg_SYSTEM[36] = {};
  BYTE cfg_SNTP[36] = {};
  BYTE cfg_IMG[12] = {};
  BYTE cfg_ALARM[24] = {};
  BYTE cfg_RS485[124] = {};
  BYTE cfg_ImageSize[16] = {};
  BYTE cfg_INF[44] = {};
  BYTE cfg_ONLINE[240] = {};
  BYTE cfg_DVRLIVE[772] = {};
  BYTE cfg_DVRREC[132] = {};
  BYTE cfg_DVROSD[20] = {};
  BYTE cfg_PERI[16] = {};

  // Sub-objects of the windows' runtime side.
  CViewMode C_ViewMode;
  CMultimediaTimer C_MultimediaTimer;
  tavix::app::PlayerLink st_PlayerLink;
  tavix::app::SystemDialogPort* lp_SystemDialog = nullptr;
  std::atomic<LONG> f_SystemDialogOpen{0};
};

extern KernelObject* g_lpApp;

// Creates the shared state with its start values and loads CtrlFile.ini; 1, or 0 when
// CtrlFile.ini could not be loaded (the object then exists all the same).
int InitKernelObject();

namespace tavix::app {

// Rebuilds what each session needs of the shared state before its login and what a
// main window's close path releases: the connect-finish event, the player link and the
// devices of CtrlFile.ini. 1, or 0 when CtrlFile.ini could not be loaded.
int PrepareLoginState();

}  // namespace tavix::app
