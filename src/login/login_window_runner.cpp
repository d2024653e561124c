/*
 * Keeps at most one LoginDialog across runs. Run reuses a held dialog or makes a new one, runs it
 * modally, and drops it unless it is still held. onCancel and endProgram act on that dialog, and
 * once ending_ is set, every later Run returns cancel at once.
 */
#include "login/login_window_runner.h"

#include "gui/modal_runner.h"
#include "login/login_dialog.h"

using tavix::app::LoginDialogFields;

namespace tavix {

LoginWindowRunner::LoginWindowRunner() = default;
LoginWindowRunner::~LoginWindowRunner() = default;

int LoginWindowRunner::Run(const LoginDialogFields& fields) {
  if (ending_) return LoginDialog::kResultCancel;
  if (dialog_ && dialog_->held()) {
    dialog_->EndHold();
  } else {
    dialog_ = std::make_unique<LoginDialog>();
  }
  dialog_->SetFields(fields);
  const int result = gui::runModal(*dialog_);
  if (!dialog_->held()) dialog_.reset();
  return result;
}

void LoginWindowRunner::onCancel(std::function<void()> cancel) {
  if (dialog_) dialog_->SetHoldCancel(std::move(cancel));
}

void LoginWindowRunner::release() { dialog_.reset(); }

void LoginWindowRunner::endProgram() {
  ending_ = true;
  if (dialog_ && !dialog_->held()) dialog_->reject();
}

}  // namespace tavix
