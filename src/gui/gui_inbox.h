#pragma once

#include <functional>

namespace tavix::gui {

// The GUI thread's one inbox: every call a worker hands to the windows goes through it, in
// one first-in first-out order. A worker only locks a mutex, appends and signals an
// eventfd; it never creates a Qt object, never calls into Qt's event queue and never waits
// for the GUI thread. The GUI thread reads the eventfd through a socket notifier and runs
// the calls in order. The mutex is also what makes each hand-off visible to race checkers
// that cannot see into Qt.

// Opens the inbox on the calling thread, which must be the GUI thread of a running
// QCoreApplication; later calls do nothing. Calls still queued when the application ends
// are dropped on the GUI thread, and the inbox refuses calls from then on.
void openGuiInbox();

// Queues `call` to run on the GUI thread; returns false (and drops it) when the inbox is not
// open. Safe from any thread for the program's whole life.
bool postToGuiThread(std::function<void()> call);

// True on the thread that opened the inbox, asked without touching Qt.
bool isGuiThread();

}  // namespace tavix::gui
