/*
 * Holds the process-wide modal runner behind a mutex. It starts as a scripted runner that rejects
 * every dialog, and runModal goes through it unless the program is closing.
 */
#include "gui/modal_runner.h"

#include <QDialog>

#include "gui/program_close.h"

namespace tavix::gui {
namespace {

struct RunnerSlot {
  std::mutex lock;
  std::shared_ptr<ModalRunner> runner = std::make_shared<ScriptedModalRunner>();
};

RunnerSlot& runnerSlot() {
  static RunnerSlot s;
  return s;
}

}  // namespace

int ExecModalRunner::run(QDialog& dialog) { return dialog.exec(); }

int ScriptedModalRunner::run(QDialog& dialog) {
  Handler handler;
  {
    std::lock_guard guard(lock_);
    dialogs_.push_back(dialog.objectName());
    // The handler is copied under the lock and called outside it, so a handler that runs a nested
    // dialog or calls setHandler does not block on this same mutex.
    handler = handler_;
  }
  const int result = handler ? handler(dialog) : QDialog::Rejected;
  // Setting the result keeps dialog.result() equal to what exec would have left.
  dialog.setResult(result);
  return result;
}

void ScriptedModalRunner::setHandler(Handler handler) {
  std::lock_guard guard(lock_);
  handler_ = std::move(handler);
}

std::vector<QString> ScriptedModalRunner::dialogs() const {
  std::lock_guard guard(lock_);
  return dialogs_;
}

std::shared_ptr<ModalRunner> setModalRunner(std::shared_ptr<ModalRunner> runner) {
  std::lock_guard guard(runnerSlot().lock);
  std::swap(runnerSlot().runner, runner);
  return runner;
}

std::shared_ptr<ModalRunner> modalRunner() {
  std::lock_guard guard(runnerSlot().lock);
  return runnerSlot().runner;
}

int runModal(QDialog& dialog) {
  if (ProgramClosing()) {
    dialog.setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return modalRunner()->run(dialog);
}

}  // namespace tavix::gui
