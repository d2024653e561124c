#pragma once

namespace tavix::gui {

// Makes the open of a file another process holds under a lease (the address book, the alarm
// list, a skin picture, the settings), and a lock another copy of the program holds, wait on the
// GUI thread as a device request does: the windows keep painting, the user cannot act meanwhile,
// and a signal that starts the program's close ends the wait (the open then fails as it does when
// the lease is never given up, the lock is not taken), as any window's close ends a wait for another
// copy's lock. Other threads keep their plain pause.
void installWindowLeaseWait();

}  // namespace tavix::gui
