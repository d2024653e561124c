#pragma once

#include <functional>

namespace tavix::gui {

// Qt's X11 platform ends the process with exit(1) once it finds its connection to the X server
// broken, right after warning so ("The X11 connection broke ..."). While an object lives, that
// warning on the GUI thread first runs `close`, once: the program's own close, before exit() and
// the static destruction after it. From then on DisplayGone() holds and no event loop may run, as
// each would take the broken connection again. The user's logging rules (QT_LOGGING_RULES,
// qtlogging.ini) cannot turn the close off: warnings of Qt's default category come here whatever
// they say, and only those the rules allow, as every other message, go on to the handler there was
// before. One object at a time, made and dropped on the GUI thread.
class DisplayEnd {
 public:
  explicit DisplayEnd(std::function<void()> close);
  ~DisplayEnd();
  DisplayEnd(const DisplayEnd&) = delete;
  DisplayEnd& operator=(const DisplayEnd&) = delete;
};

bool DisplayGone();

}  // namespace tavix::gui
