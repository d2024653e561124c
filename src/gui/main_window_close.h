#pragma once

#include <functional>

class QObject;
class QWidget;

namespace tavix::gui {

// The program's own close, as a signal makes it (every window that waits learns of it, each
// ends as its Cancel ends it); installed by the program's windows, none while it is unset.
void SetProgramClose(std::function<void()> close);
// Queues that close to the GUI thread's loop, as a signal reaches it; false when none is set.
bool QueueProgramClose();

// `window`'s close by its own code too (its close key, say), not only the window system's close
// that every window has, during a wait on the device ends the program through the program's close
// rather than waiting for the device.
void MarkCloseEndsProgram(QWidget& window);
bool CloseEndsProgram(const QWidget& window);

// `key` is the window's close key: a click on it reaches it while the window waits, when all other
// input is held back.
void MarkCloseKey(QWidget& key);
bool IsCloseKey(const QObject* target);

// `key` is the Cancel or Exit of a dialog whose action may wait for another copy of the program:
// during that wait a click on it, and Esc in its dialog, reach them while all other input is held
// back, so the dialog's close they make ends the wait. Waits on the device or on local work hold them
// back as any other input.
void MarkDialogCloseKey(QWidget& key);
bool IsDialogCloseKey(const QObject* target);
// Whether `window` holds a key MarkDialogCloseKey marked.
bool HasDialogCloseKey(const QWidget& window);

}  // namespace tavix::gui
