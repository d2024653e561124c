#pragma once

namespace tavix::gui {

// Makes the open of a file another process holds under a lease (the address book, the alarm
// list, a skin picture, the settings) wait on the GUI thread as a device request does: the
// windows keep painting, the user cannot act meanwhile, and a signal that starts the program's
// close ends the wait (the open then fails as it does when the lease is never given up). Other
// threads keep their plain pause.
void installWindowLeaseWait();

}  // namespace tavix::gui
