#pragma once

#include <string>

#include "platform/types.h"
#include "platform/window_message_ids.h"

// WM_CONNECT_RESULT is posted to the connect-progress dialog: lParam 1 logged in, -1 failed
// (the worker has shown why), kConnectNameNotFound when the server text could not be looked up,
// kConnectNameUnreachable when it is a name that leads to an address no device can be reached at,
// that address (host byte order) in wParam; the window tells these two, naming the text. wParam is
// 0 otherwise. The dialog stops its own caption timer when it takes the result.
inline constexpr int kConnectNameNotFound = -2;
inline constexpr int kConnectNameUnreachable = -3;

// What the login dialog hands the worker: server, user name, password, port text.
struct LoginParams {
  std::string m_strServer;
  std::string m_strUser;
  std::string m_strPassword;
  std::string m_strPort;
};

// The login worker the connect-progress dialog runs before a firmware upgrade.
class Login {
 public:
  Login() = default;
  ~Login() { CloseThread(); }
  Login(const Login&) = delete;
  Login& operator=(const Login&) = delete;

  // Starts LoginWorkerProc on its own thread (ending a previous one first); 1, or 0
  // when the thread cannot be started.
  int CreateThread();
  // Asks the worker to stop, waits for it and drops the handle; 1.
  int CloseThread();
  // Asks the worker to stop and returns at once: the window that waited for it has gone, so
  // its result and its box are dropped.
  void AbandonThread();

  HANDLE m_hThread;
  DWORD m_dwThreadId = 0;
  HWND m_pProgressDialog = 0;
  LoginParams m_Params;
  DWORD (*m_pfnThread)(Login& login) = nullptr;
};

// Created on first use; lives until the program ends.
extern Login* g_lpLogin;
int CreateLoginObject();
int DeleteLoginObject();

// One login into the shared state: points the transport at the server, logs in, reads
// the device information and posts the result to the progress dialog. Returns 1 when
// logged in. Empty credentials show a message and post nothing.
DWORD LoginWorkerProc(Login& login);
