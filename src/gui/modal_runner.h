#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QDialog;

namespace tavix::gui {

// Runs nested modal dialogs. The program runs them with exec(); tests install a
// scripted runner that answers at once, so no test ever waits in exec().
class ModalRunner {
 public:
  virtual ~ModalRunner() = default;
  // Returns the dialog's result.
  virtual int run(QDialog& dialog) = 0;
};

class ExecModalRunner : public ModalRunner {
 public:
  int run(QDialog& dialog) override;
};

// Records each dialog (its objectName) and answers with a script: the handler, when
// set, may work the dialog's controls and returns the result; without one the dialog
// is rejected (0).
class ScriptedModalRunner : public ModalRunner {
 public:
  using Handler = std::function<int(QDialog&)>;
  explicit ScriptedModalRunner(Handler handler = {}) : handler_(std::move(handler)) {}

  int run(QDialog& dialog) override;
  void setHandler(Handler handler);
  std::vector<QString> dialogs() const;

 private:
  mutable std::mutex lock_;
  Handler handler_;
  std::vector<QString> dialogs_;
};

// The installed runner (a ScriptedModalRunner that rejects until the program installs
// another); returns the previous one.
std::shared_ptr<ModalRunner> setModalRunner(std::shared_ptr<ModalRunner> runner);
std::shared_ptr<ModalRunner> modalRunner();

// Runs the dialog through the installed runner; once the program is closing it is not run
// and the result is Rejected.
int runModal(QDialog& dialog);

}  // namespace tavix::gui
