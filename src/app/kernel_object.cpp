/*
 * Creates the one shared KernelObject, sets the start values that are not zero, starts its
 * multimedia timer and loads the devices of CtrlFile.ini. InitKernelObject must run before
 * PrepareLoginState, which reads g_lpApp without checking it.
 */
#include "app/kernel_object.h"

#include <new>

#include "app/ctrl_file_devices.h"
#include "app/session_globals.h"

KernelObject* g_lpApp = nullptr;

int InitKernelObject() {
  // With nothrow, a failed allocation leaves g_lpApp null and returns 0 before anything else is
  // set.
  g_lpApp = new (std::nothrow) KernelObject;
  if (!g_lpApp) return 0;
  KernelObject& app = *g_lpApp;

  // Members not named here start at 0 (null handles and pointers, empty texts) by
  // their own initialisers.
  app.dw_LifeTime = -1;
  app.b_VideoClickMode = 1;
  app.w_MarkX = 50;
  app.w_MarkY = 50;
  app.w_MarkParam1 = 50;
  app.w_MarkParam2 = 50;
  app.w_MarkFrames = 0;
  app.b_TurboRepeatStep = 5;
  app.b_StreamFormat = 4;
  app.str_ClientVersion = "1.0.6.3";

  app.C_MultimediaTimer.Init();
  const int loaded = PrepareLoginState();
  g_szSessionID = "";
  return loaded;
}

int PrepareLoginState() {
  KernelObject& app = *g_lpApp;
  // The event is created only on the first call; later calls keep the existing handle.
  if (!app.h_ConnectFinishEvent) app.h_ConnectFinishEvent = tavix::platform::createEvent(false, false);
  app.st_PlayerLink = PlayerLink{};
  app.dw_CtrlFileDeviceCount = 0;
  // The count and the records are emptied before loading, so each reload starts with no devices.
  app.lp_CtrlFileDevices.reset();
  const int loaded = LoadCtrlFile();
  BindCtrlFileDevices();
  return loaded;
}
