#include <QApplication>

#include <csignal>
#include <cstring>

#include "app/tavix_app.h"
#include "burn/cd_writer.h"
#include "gui/close_signals.h"
#include "gui/display_end.h"
#include "gui/display_open_failure.h"
#include "gui/lease_wait.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/program_icon.h"
#include "gui/read_only_boxes.h"
#include "gui/screen_dpi_source.h"
#include "mainwnd/system_dialog_maker.h"
#include "platform/standard_descriptors.h"
#include "program_windows.h"
#include "sysdlg/sheet/system_dialog.h"

namespace {

// Shaped windows and absolute placement work under X11; under a Wayland session the
// program asks for XWayland unless the user named a platform.
void preferX11(int argc, char** argv) {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0) return;
  }
  if (!qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
}

void installQtServices() {
  tavix::gui::setMessageBoxService(std::make_shared<tavix::gui::QtMessageBoxService>());
  tavix::gui::setModalRunner(std::make_shared<tavix::gui::ExecModalRunner>());
  tavix::gui::installRuntimeMessageBoxes();
  tavix::gui::installWindowLeaseWait();
  tavix::gui::installScreenDpiSource();
  tavix::gui::RefuseInputMethodInReadOnlyBoxes();
  tavix::mainwnd::SetSystemDialogMaker(tavix::sysdlg::OpenSystemDialog);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a descriptor 0-2 the launcher closed must not become the signal pipe.
  tavix::platform::OpenStandardDescriptors();
  // A file-size limit then fails a write with EFBIG, which the writers tell and end on as on a full
  // disk, instead of killing the program in the middle of a recording.
  std::signal(SIGXFSZ, SIG_IGN);
  // A reader of stdout or stderr that went (`tavix | head -1`, a closed terminal) fails the write
  // there with EPIPE, which every writer takes quietly, instead of killing the program unsaved.
  std::signal(SIGPIPE, SIG_IGN);
  // Before the display and the windows: a logout or shut-down during the start-up still closes in order.
  tavix::gui::CatchCloseSignals();
  preferX11(argc, argv);
  tavix::gui::TellDisplayFailureWhileOpening();
  QApplication qtApp(argc, argv);
  tavix::gui::DisplayOpened();
  // No window is up for a moment when a dialog ends before the next opens; that must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(tavix::gui::ProgramIcon());
  installQtServices();

  // The disc writer outlives the windows; its engine ends when it goes.
  CCDWriter cdWriter;
  tavix::burn::SetProgramCdWriter(&cdWriter);
  tavix::Windows windows;
  tavix::gui::CloseSignals closeSignals([&windows] { windows.closeForSignal(); });
  // Qt's X11 platform calls exit(1) right after; the close has ended every thread before it.
  tavix::gui::DisplayEnd displayEnd([&windows] { windows.closeAtDisplayEnd(); });
  CTavixApp app(windows.login, windows.main);
  app.InitInstance();
  const int code = app.ExitInstance();
  tavix::burn::SetProgramCdWriter(nullptr);
  return code;
}
