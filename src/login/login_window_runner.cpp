#include "login/login_window_runner.h"

#include "gui/modal_runner.h"
#include "login/login_dialog.h"

using tavix::app::LoginDialogFields;

namespace tavix {

int LoginWindowRunner::Run(const LoginDialogFields& fields) {
  LoginDialog dialog;
  dialog.SetFields(fields);
  return gui::runModal(dialog);
}

}  // namespace tavix
