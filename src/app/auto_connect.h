#pragma once

#include <string>

#include "platform/types.h"
#include "settings/ini_settings.h"

namespace tavix::app {

// Where the command-line connection looks for a device when it is given no address:
// one search request, then one answer awaited on the reply port.
struct DeviceSearchTarget {
  std::string destination = "255.255.255.255";
  WORD destinationPort = 7777;
  std::string localAddress;  // empty: the PC's own address (LocalIpAddress)
  WORD sendPort = 3333;
  WORD replyPort = 3332;
  DWORD replyWaitMs = 7000;
};

struct AutoConnectOptions {
  std::string arguments;    // the program's command-line argument text
  std::string commandLine;  // the process's whole command line
  DeviceSearchTarget search;
  WORD webPort = 80;
  // The account and the fallback address come from the settings' defaults.
  tavix::settings::ConnectionDefaults account = tavix::settings::kFactoryConnectionDefaults;
};

}  // namespace tavix::app

// Connects from the command line without the login dialog: the address from the
// arguments, else from a command line that starts with a digit, else from the first
// device that answers a search (the default address when none does); then logs in with
// the default account into the shared state. 1 after a successful login, else 0.
int AutoConnectFromCommandLine(const tavix::app::AutoConnectOptions& options = {});
