#include <QApplication>
#include <QWidget>

#include <cstring>

#include "app/tavix_app.h"
#include "burn/cd_writer.h"
#include "gui/close_signals.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/program_icon.h"
#include "login/login_window_runner.h"
#include "mainwnd/main_window_runner.h"
#include "mainwnd/system_dialog_maker.h"
#include "sysdlg/sheet/system_dialog.h"

using tavix::mainwnd::QtMainWindowRunner;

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

// The windows start-up runs: the login window until a login succeeds, then the main
// window for the rest of the program's life; the login window stays up, connecting,
// until the main window has painted.
struct Windows {
  tavix::LoginWindowRunner login;
  QtMainWindowRunner main{&login};

  // A signal asks for the close the user would make: dialogs over the windows go, the
  // main window closes in order (or its set-up ends) and no login window comes back.
  void closeForSignal() {
    for (int i = 0; i < kMaxNestedDialogs; ++i) {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) break;
      modal->close();
    }
    login.endProgram();
    main.closeForSignal();
  }
  static constexpr int kMaxNestedDialogs = 8;
};

void installQtServices() {
  tavix::gui::setMessageBoxService(std::make_shared<tavix::gui::QtMessageBoxService>());
  tavix::gui::setModalRunner(std::make_shared<tavix::gui::ExecModalRunner>());
  tavix::gui::installRuntimeMessageBoxes();
  tavix::mainwnd::SetSystemDialogMaker(tavix::sysdlg::OpenSystemDialog);
}

}  // namespace

int main(int argc, char** argv) {
  preferX11(argc, argv);
  QApplication qtApp(argc, argv);
  // No window is up for a moment when a dialog ends before the next opens; that must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(tavix::gui::ProgramIcon());
  installQtServices();

  // The disc writer outlives the windows; its engine ends when it goes.
  CCDWriter cdWriter;
  tavix::burn::SetProgramCdWriter(&cdWriter);
  Windows windows;
  tavix::gui::CloseSignals closeSignals([&windows] { windows.closeForSignal(); });
  CTavixApp app(windows.login, windows.main);
  app.InitInstance();
  const int code = app.ExitInstance();
  tavix::burn::SetProgramCdWriter(nullptr);
  return code;
}
