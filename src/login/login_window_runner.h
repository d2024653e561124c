#pragma once

#include "app/login_dialog_port.h"

namespace tavix {

// Start-up's login dialog: a new LoginDialog for every pass, filled with the fields and
// run through the installed modal runner.
class LoginWindowRunner : public tavix::app::LoginDialogRunner {
 public:
  int Run(const tavix::app::LoginDialogFields& fields) override;
};

}  // namespace tavix
