#pragma once

#include <string_view>

#include "app/window_boundary.h"
#include "platform/types.h"

// The application: prepares the process, runs the login dialog until a login succeeds,
// starts the process and session threads and runs the main window for the rest of the
// program's life, or logs in again when the main window could not set itself up;
// ExitInstance releases what start-up built.
class CTavixApp {
 public:
  CTavixApp(tavix::app::LoginDialogRunner& loginDialog, tavix::app::MainWindowRunner& mainWindow)
      : loginDialog_(loginDialog), mainWindow_(mainWindow) {}

  // Runs start-up and, after a successful login, the main window; always 0 (the
  // caller then runs ExitInstance). A failing step ends start-up at once.
  BOOL InitInstance();

  // Runs both exit steps (again), frees the buffers, closes the semaphores and the logs
  // and deletes the shared state; the program's exit code: 1 when the threads of a
  // successful login could not start, else 0.
  int ExitInstance();

 private:
  // Notes the failed step in trace.log and tells the user, who has logged in and gets no window.
  BOOL failStartUp(std::string_view step);

  bool startFailed_ = false;
  tavix::app::LoginDialogRunner& loginDialog_;
  tavix::app::MainWindowRunner& mainWindow_;
};

namespace tavix::app {

// The main window's one close path, for its close button, the life-time close request
// and the window system's close request alike: finishes the recorders, ends the
// session and process threads, saves Setting.ini and ends the show thread's wait. 1 (the
// window may go).
BOOL RunMainWindowClosePath();

}  // namespace tavix::app
