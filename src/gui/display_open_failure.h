#pragma once

namespace tavix::gui {

// While the application object connects to its display: Qt ends a start it cannot make (DISPLAY
// unset or naming no server, a Wayland platform with no compositor, no platform plugin) with a
// fatal message and an abort, a core dump for the user to find. From the call until
// DisplayOpened, such a fatal message is told on stderr instead, as no display could be opened,
// naming the platform and the display, and the program exits with status 1.
void TellDisplayFailureWhileOpening();
// The display is open: Qt's messages go where they went before.
void DisplayOpened();

}  // namespace tavix::gui
