#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "gui/main_window_close.h"

namespace tavix::test {

// A dialog whose action may wait for another copy of the program: its Cancel accepts it, as the
// address book's CANCEL does, and is marked as its own close key; beside it, a button and a box of
// text that are not.
struct WaitingDialog : QDialog {
  WaitingDialog() {
    resize(240, 120);
    cancel->setGeometry(10, 10, 80, 30);
    other->setGeometry(100, 10, 80, 30);
    text->setGeometry(10, 60, 200, 30);
    tavix::gui::MarkDialogCloseKey(*cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::accept);
    connect(other, &QPushButton::clicked, this, [this] { ++otherClicks; });
    setResult(kUnset);
  }
  // The result before anything ended the dialog.
  static constexpr int kUnset = -1;

  QPushButton* cancel = new QPushButton("Cancel", this);
  QPushButton* other = new QPushButton("Other", this);
  QLineEdit* text = new QLineEdit(this);
  int otherClicks = 0;
};

}  // namespace tavix::test
