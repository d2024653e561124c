/*
 * Fills one LoginAreaDialogs set and installs it with setLoginAreaDialogs. The search and upgrade
 * slots build their dialog on each call and run it modally, pickFolder and copyProgram take
 * PickFolder and RunCopyProgram as they are, and connectProgress repacks its target for
 * RunConnectProgress.
 */
#include "login/device_search_dialog_install.h"

#include "gui/dlg_get_path.h"
#include "gui/modal_runner.h"
#include "login/connect_progress_dialog.h"
#include "login/copy_program_dialog.h"
#include "login/device_search_dialog.h"
#include "login/login_area_dialogs.h"
#include "login/upgrade_dialog.h"

namespace tavix {

void InstallLoginAreaDialogs() {
  LoginAreaDialogs dialogs;
  dialogs.deviceSearch = [](QWidget* parent) -> std::optional<LoginAreaDialogs::SearchHandOver> {
    CDeviceSearchDialog search(parent);
    gui::runModal(search);
    // Only the dialog's hand-over flag decides, so a dialog closed without a hand-over gives no
    // address; the web port is cast to WORD.
    if (!search.handOver()) return std::nullopt;
    return LoginAreaDialogs::SearchHandOver{search.handOverIP().toStdString(), static_cast<WORD>(search.webPort())};
  };
  dialogs.pickFolder = PickFolder;
  dialogs.copyProgram = RunCopyProgram;
  dialogs.connectProgress = [](QWidget* parent, const LoginAreaDialogs::ConnectTarget& target) {
    return RunConnectProgress(parent, {target.address, target.user, target.password, target.port});
  };
  dialogs.upgradeFirmware = [] {
    CUpgradeFWDlg upgrade;
    gui::runModal(upgrade);
  };
  setLoginAreaDialogs(std::move(dialogs));
}

}  // namespace tavix
