#include "program_windows.h"

#include <QApplication>
#include <QWidget>

#include "gui/main_window_close.h"
#include "gui/program_close.h"

namespace tavix {

Windows::Windows() {
  gui::SetProgramClose([this] { closeForSignal(); });
}

Windows::~Windows() { gui::SetProgramClose({}); }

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

void Windows::closeAtDisplayEnd() {
  closeForSignal();
  // The waits the display's end came in stay on the stack; their workers end before the teardown.
  gui::WaitOutWorkersOfClose();
  main.closeNow();
}

}  // namespace tavix
