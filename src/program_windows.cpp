#include "program_windows.h"

#include <QApplication>
#include <QWidget>

#include "gui/program_close.h"

namespace tavix {

void Windows::closeForSignal() {
  gui::BeginProgramClose();
  main.closeForSignal();
  for (int i = 0; i < kMaxNestedDialogs; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    modal->close();
  }
  login.endProgram();
}

}  // namespace tavix
