#pragma once

#include <functional>

class QWidget;
struct KernelObject;

namespace tavix::app {
class SystemDialogPort;
}

namespace tavix::mainwnd {

// Makes the system configuration sheet for the main window. Its library sits above the main
// window, so the executable installs the maker; without one SYSTEM CONFIG reports that the dialog
// could not be created.
using SystemDialogMaker = std::function<tavix::app::SystemDialogPort*(KernelObject& app, QWidget* mainWindow)>;
void SetSystemDialogMaker(SystemDialogMaker maker);
tavix::app::SystemDialogPort* MakeSystemDialog(KernelObject& app, QWidget* mainWindow);

// Lets the sheet kept in lp_SystemDialog go and clears the pointer.
void ReleaseSystemDialog(KernelObject& app);

}  // namespace tavix::mainwnd
