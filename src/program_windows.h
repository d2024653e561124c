#pragma once

#include "login/login_window_runner.h"
#include "mainwnd/main_window_runner.h"

namespace tavix {

// The windows start-up runs: the login window until a login succeeds, then the main
// window for the rest of the program's life; the login window stays up, connecting,
// until the main window has painted.
struct Windows {
  // Installs closeForSignal as the program's close, which the main window's close during a wait on
  // the device runs too; uninstalls it when they go.
  Windows();
  ~Windows();
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;

  LoginWindowRunner login;
  mainwnd::QtMainWindowRunner main{&login};

  // A signal asks for the close the user would make. Every window that waits learns of it
  // first (the sheet is let go, no box or nested dialog opens any more); then the dialogs
  // over the windows go, the main window closes in order (or its set-up ends) and no login
  // window comes back.
  void closeForSignal();
  // The same close when the display has gone, carried out before this returns: no loop may run
  // to carry it out, and the program ends right after it.
  void closeAtDisplayEnd();
  static constexpr int kMaxNestedDialogs = 8;
};

}  // namespace tavix
