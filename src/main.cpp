#include <QApplication>

#include <cstring>
#include <memory>

#include "app/login_dialog_port.h"
#include "app/main_window_port.h"
#include "app/tavix_app.h"
#include "gui/message_box_service.h"
#include "gui/modal_runner.h"
#include "gui/program_icon.h"
#include "login/login_window_runner.h"
#include "mainwnd/main_window_runner.h"
#include "mainwnd/system_dialog_maker.h"
#include "sysdlg/system_dialog.h"

using tavix::app::LoginDialogRunner;
using tavix::app::MainWindowRunner;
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
// window for the rest of the program's life.
struct Windows {
  std::unique_ptr<LoginDialogRunner> login = std::make_unique<tavix::LoginWindowRunner>();
  std::unique_ptr<MainWindowRunner> main = std::make_unique<QtMainWindowRunner>();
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
  // The login window closes before the main window opens; that gap must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(tavix::gui::ProgramIcon());
  installQtServices();

  Windows windows;
  CTavixApp app(*windows.login, *windows.main);
  app.InitInstance();
  return app.ExitInstance();
}
