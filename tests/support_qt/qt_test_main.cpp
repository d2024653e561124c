#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gui/gui_inbox.h"
#include "gui/read_only_boxes.h"
#include "support/running_threads.h"

namespace {

bool QtPoolThreadRuns() {
  for (const auto& [id, name] : tavix::testsupport::RunningThreads())
    if (name == "Thread (pooled)") return true;
  return false;
}

// The application's end has waited for Qt's pool threads (its painting splits image work over
// them), but each still frees its thread data as it ends; the leak check at exit would find
// that data unreferenced while a thread is ending. A pool thread ends within microseconds.
void WaitForQtPoolThreadsToEnd() {
  for (int i = 0; i < 500 && QtPoolThreadRuns(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

// Window tests run under the offscreen platform unless the caller chose another.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication app(argc, argv);
    tavix::gui::openGuiInbox();
    // As the program does before its first window.
    tavix::gui::RefuseInputMethodInReadOnlyBoxes();
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  WaitForQtPoolThreadsToEnd();
  return result;
}
