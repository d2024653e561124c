#include "mainwnd/system_dialog_maker.h"

#include "app/kernel_object.h"
#include "app/window_boundary.h"

namespace tavix::mainwnd {
namespace {

// Installed once before the main window runs; used on the GUI thread.
SystemDialogMaker& Maker() {
  static SystemDialogMaker maker;
  return maker;
}

}  // namespace

void SetSystemDialogMaker(SystemDialogMaker maker) { Maker() = std::move(maker); }

tavix::app::SystemDialogPort* MakeSystemDialog(KernelObject& app, QWidget* mainWindow) {
  return Maker() ? Maker()(app, mainWindow) : nullptr;
}

void ReleaseSystemDialog(KernelObject& app) {
  tavix::app::SystemDialogPort* sheet = app.lp_SystemDialog;
  app.lp_SystemDialog = nullptr;
  if (sheet) sheet->Release();
}

}  // namespace tavix::mainwnd
