#include "login/device_search_dialog_install.h"

#include "gui/dlg_get_path.h"
#include "login/connect_progress_dialog.h"
#include "login/copy_program_dialog.h"
#include "login/device_search_dialog.h"
#include "login/login_area_dialogs.h"
#include "login/upgrade_dialog.h"

namespace tavix {

void InstallLoginAreaDialogs() {
  LoginAreaDialogs dialogs;
  dialogs.deviceSearch = [](QWidget* parent) -> std::optional<LoginAreaDialogs::SearchHandOver> {
    const DeviceSearchHandOver found = RunDeviceSearch(parent);
    if (!found.handOver) return std::nullopt;
    return LoginAreaDialogs::SearchHandOver{found.address.toStdString(), static_cast<WORD>(found.webPort)};
  };
  dialogs.pickFolder = PickFolder;
  dialogs.copyProgram = RunCopyProgram;
  dialogs.connectProgress = [](QWidget* parent, const LoginAreaDialogs::ConnectTarget& target) {
    return RunConnectProgress(parent, {target.address, target.user, target.password, target.port});
  };
  dialogs.upgradeFirmware = [] { RunUpgradeDialog(nullptr); };
  setLoginAreaDialogs(std::move(dialogs));
}

}  // namespace tavix
