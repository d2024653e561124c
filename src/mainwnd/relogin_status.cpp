/*
 * Maps a re-login worker status code to the text, connect-button image or waiting mark the main
 * window shows.
 */
#include "mainwnd/relogin_status.h"

#include "net/byte_helpers.h"

namespace tavix::mainwnd {

ReloginStatusView ReloginStatusViewOf(LONG code, std::uintptr_t seconds) {
  ReloginStatusView view;
  switch (code) {
    case 0:
      // Example: 3725 seconds gives minutes 62 and seconds 5; minutes wrap at 100000.
      view.text = "ESCAPED TIME:  " + FormatTwoDigits(static_cast<int>(seconds / 60 % 100000)) + ":" +
                  FormatTwoDigits(static_cast<int>(seconds % 60));
      break;
    case 1: view.text = "Start login"; break;
    case 2: view.text = "Server is too busy!! Try later !!"; break;
    case 3: view.text = "Login process is failed,wait a moment !!"; break;
    case 5:
      // Logged in again: the status says so, instead of staying on "Start login".
      view.text = "Start to get image!!";
      view.connectImage = 0;
      break;
    case 6: view.connectImage = 1; break;
    case 7: view.text = "System relogin too many user.Wait for 40 sec!!\nApplication will try again."; break;
    case 8: view.waiting = true; break;
    // Code 4 and unknown codes return a view with nothing set.
    default: break;
  }
  return view;
}

}  // namespace tavix::mainwnd
