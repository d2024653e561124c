#pragma once

#include "app/main_window_port.h"
#include "platform/types.h"

namespace tavix::mainwnd {

enum class SetupFailure;

// Runs the main window after a login: builds it, sets it up against the device and
// keeps it until one of its close paths has run. A set-up that cannot give the window a
// device is shown to the user and takes the same orderly close path, after which the
// login loop runs again.
class QtMainWindowRunner : public tavix::app::MainWindowRunner {
 public:
  tavix::app::MainWindowEnd Run() override;
};

// The string-table text that tells the user why the set-up failed.
unsigned SetupFailureTextId(SetupFailure failure);

}  // namespace tavix::mainwnd
