#pragma once

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

#include "gui/modal_runner.h"
#include "support_qt/process_events_until.h"

namespace tavix::test {

// Shows each dialog and waits, as exec() does, until it closes; the first one runs `whileShown`
// (with the dialog) and notes whether what it did closed the dialog. A dialog nothing closes is
// rejected after a bound. `modal` shows them application-modal, as exec() does, so a close of the
// program's modal windows finds them.
class StayingDialogs : public gui::ModalRunner {
 public:
  int run(QDialog& dialog) override {
    names.push_back(dialog.objectName());
    if (modal) dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (auto work = std::exchange(whileShown, {})) {
      work(dialog);
      closedUnderIt = !dialog.isVisible();
    }
    processEventsUntil([&] { return !dialog.isVisible(); }, 2000);
    if (dialog.isVisible()) dialog.reject();
    return dialog.result();
  }

  std::vector<QString> names;
  std::function<void(QDialog&)> whileShown;
  bool closedUnderIt = false;
  bool modal = false;
};

}  // namespace tavix::test
