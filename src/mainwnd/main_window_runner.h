#pragma once

#include "app/main_window_port.h"
#include "platform/types.h"

class CTavixDlg;

namespace tavix::gui {
class ConnectingWindow;
}

namespace tavix::mainwnd {

enum class SetupFailure;

// Runs the main window after a login: builds it, sets it up against the device and
// keeps it until one of its close paths has run. A set-up that cannot give the window a
// device is shown to the user and takes the same orderly close path, after which the
// login loop runs again. The connecting window, when given, stays on screen until the
// main window has painted; its Cancel and Esc end a set-up under way.
class QtMainWindowRunner : public tavix::app::MainWindowRunner {
 public:
  explicit QtMainWindowRunner(tavix::gui::ConnectingWindow* connecting = nullptr) : connecting_(connecting) {}
  tavix::app::MainWindowEnd Run() override;

  // The program is to end: a set-up under way is cancelled; a window that is up lets its
  // sheet go at once and takes its orderly close.
  void closeForSignal();
  // The close closeForSignal asked for, carried out here, as no loop may carry it out once the
  // display has gone: the window's orderly close runs now, also after a set-up it cancelled.
  void closeNow();

 private:
  tavix::gui::ConnectingWindow* connecting_;
  CTavixDlg* window_ = nullptr;
};

// The string-table text that tells the user why the set-up failed.
unsigned SetupFailureTextId(SetupFailure failure);

}  // namespace tavix::mainwnd
