#pragma once

// The one boundary between the runtime and the windows: the ports through which the
// runtime reaches the windows, every private window message, and the message-box
// service. The executable installs the Qt side of each before CTavixApp runs.
#include "app/login_dialog_port.h"
#include "app/main_window_port.h"
#include "platform/message_box.h"
#include "platform/window_message_ids.h"

namespace tavix::app {

// The open system dialog as the runtime keeps it (lp_SystemDialog); the main window
// deletes it through this port when it closes it.
class SystemDialogPort {
 public:
  virtual ~SystemDialogPort() = default;
};

}  // namespace tavix::app
