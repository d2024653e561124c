#pragma once

#include <string>

#include "platform/types.h"
#include "platform/window_messages.h"

struct KernelObject;

// Posted to the connect-progress dialog: wParam 0, lParam 1 logged in, -1 failed.
inline constexpr DWORD WM_CONNECT_RESULT = tavix::platform::kWmUser + 43;

// What the login dialog hands the worker: server, user name, password, port text.
struct LoginParams {
  std::string m_strServer;
  std::string m_strUser;
  std::string m_strPassword;
  std::string m_strPort;
};

// The settings the device-information request carries ("RES" and "QUA").
struct DeviceInfoSettings {
  DWORD imageResolution = 0;
  DWORD alarmTriggerQuality = 0;
};

// One login as the connect-progress dialog runs it: points the transport at the
// server, logs in, reads the device information and posts the result to the dialog.
// Returns 1 when logged in. Empty credentials show a message and post nothing.
DWORD RunLoginWorker(const LoginParams& params, HWND progressDialog, const DeviceInfoSettings& settings,
                     KernelObject& app);
