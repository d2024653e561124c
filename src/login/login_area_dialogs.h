#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/types.h"

class QWidget;

namespace tavix {

// The dialogs the login window opens but does not build itself: the device search, the
// folder picker with Copy Program, the connect-progress login and the firmware upgrade.
// The program installs the real ones at start-up; a slot left empty tells the operator
// that this build lacks that dialog.
struct LoginAreaDialogs {
  // What the device search hands over when the operator took a device.
  struct SearchHandOver {
    std::string address;
    WORD webPort = 0;
  };

  // Runs the device search modally; the hand-over, or nothing when none was made.
  std::function<std::optional<SearchHandOver>(QWidget* parent)> deviceSearch;

  // Runs the folder picker from `start`; the chosen folder, or nothing on cancel.
  std::function<std::optional<std::filesystem::path>(QWidget* parent, const std::filesystem::path& start)> pickFolder;

  // Runs Copy Program modally from `source` into `destination`.
  std::function<void(QWidget* parent, const std::filesystem::path& source, const std::filesystem::path& destination)>
      copyProgram;

  // Logs in with the login window's texts and fetches the device information, showing
  // "Connect <address>"; 1 when that succeeded.
  struct ConnectTarget {
    std::string address;
    std::string user;
    std::string password;
    std::string port;
  };
  std::function<int(QWidget* parent, const ConnectTarget& target)> connectProgress;

  // Runs the firmware-upgrade dialog modally, without a parent.
  std::function<void()> upgradeFirmware;
};

// The installed set (all empty until the program installs them); returns the previous.
LoginAreaDialogs setLoginAreaDialogs(LoginAreaDialogs dialogs);
const LoginAreaDialogs& loginAreaDialogs();

// The text shown when a slot is empty.
QString MissingLoginAreaDialogText(const QString& what);

}  // namespace tavix
