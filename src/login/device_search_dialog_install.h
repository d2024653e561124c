#pragma once

namespace tavix {

// Puts the device search, the folder picker with Copy Program, the connect-progress box
// and the firmware upgrade into the login window's dialog slots.
void InstallLoginAreaDialogs();

}  // namespace tavix
