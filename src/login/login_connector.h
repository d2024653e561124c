#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "login/login_reply.h"
#include "platform/sync.h"
#include "platform/types.h"
#include "platform/window_messages.h"

namespace tavix::login {

// What the login window hands its worker: copies, so that edits made while it runs
// cannot change them under it.
struct LoginCredentials {
  std::string server;
  std::string user;
  std::string password;
  std::string port;
};

// The login window's two threads: the login worker, which sends "/Login.cgi", takes the
// reply into the shared state and posts WM_LOGIN_SUCCESS or WM_LOGIN_FAILED, and the
// animation thread, which posts WM_LOGIN_ANIMATE every 350 ms until the stop event.
class LoginConnector {
 public:
  explicit LoginConnector(tavix::platform::WindowHandle window);
  ~LoginConnector();
  LoginConnector(const LoginConnector&) = delete;
  LoginConnector& operator=(const LoginConnector&) = delete;

  // Ends the threads of an earlier attempt, then starts a login with `credentials`
  // and its animation. False when the login thread could not be started.
  bool Start(const LoginCredentials& credentials);

  // Stops the animation and ends both threads.
  void Stop();

  // Set by the window while the running picture is drawn; the worker clears it when
  // the login fails.
  std::atomic<bool> m_bAnimating{false};

  static constexpr std::uint32_t kAnimatePeriodMs = 350;
  // How long an ending thread is waited for before that is reported.
  static constexpr std::uint32_t kEndWaitMs = 30;

 private:
  void endThreads();
  DWORD loginThreadProc(const LoginCredentials& credentials);
  DWORD animateThreadProc(tavix::platform::Handle stop);
  // Writes the reason to trace.log (never the credentials) and tells the window, with the address
  // a name led to where no device can be reached.
  void fail(LoginReplyResult result, const std::string& reason, std::uint32_t unreachableAddress = 0);

  tavix::platform::WindowHandle window_;
  tavix::platform::Handle m_hAnimateStopEvent;
  tavix::platform::Handle m_hLoginThread;
  tavix::platform::Handle m_hAnimateThread;
  // The failure and the animation ticks are posted under one lock, so no tick follows it.
  std::mutex postLock_;
  bool failed_ = false;
};

}  // namespace tavix::login
