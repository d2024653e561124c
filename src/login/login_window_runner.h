#pragma once

#include <memory>

#include "app/login_dialog_port.h"
#include "gui/connecting_window.h"

class LoginDialog;

namespace tavix {

// Start-up's login dialog, filled with the fields and run through the installed modal
// runner. After a successful login the window stays up in its connecting state (it is
// the main window's ConnectingWindow) until the main window has painted; a later run,
// after a set-up that failed or was cancelled, brings the same window back.
class LoginWindowRunner : public tavix::app::LoginDialogRunner, public tavix::gui::ConnectingWindow {
 public:
  LoginWindowRunner();
  ~LoginWindowRunner() override;

  int Run(const tavix::app::LoginDialogFields& fields) override;
  void onCancel(std::function<void()> cancel) override;
  void release() override;

  // The program is to end: the window that runs is cancelled and later runs end at once.
  void endProgram();

 private:
  std::unique_ptr<LoginDialog> dialog_;
  bool ending_ = false;
};

}  // namespace tavix
