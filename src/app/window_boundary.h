#pragma once

// The one boundary between the runtime and the windows: the ports through which the
// runtime reaches the windows, every private window message, and the message-box
// service. The executable installs the Qt side of each before CTavixApp runs.
#include "app/login_dialog_port.h"
#include "app/main_window_port.h"
#include "platform/message_box.h"
#include "platform/window_message_ids.h"

namespace tavix::app {

// The system dialog as the runtime keeps it (lp_SystemDialog); the main window lets it go
// through this port when the user closes it, the session ends or the window ends.
class SystemDialogPort {
 public:
  virtual ~SystemDialogPort() = default;
  // Deletes the dialog now, or when a device request it is waiting for returns.
  virtual void Release() = 0;
};

}  // namespace tavix::app
