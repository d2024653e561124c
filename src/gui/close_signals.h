#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tavix::gui {

// Takes SIGTERM, SIGINT and SIGHUP from now on for the rest of the process, before there is
// anything to close: the first one is kept until a CloseSignals object can act on it, a second
// one ends the program at once (exit status 128 + the signal). The program calls it on the
// first line of main; calling it again does nothing.
void CatchCloseSignals();

// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so a logout or a
// shut-down takes the program's orderly close. The handler only writes a byte to a pipe
// that the GUI thread reads; a second signal while that close runs ends the program at
// once (exit status 128 + the signal). A signal that came before the object (since
// CatchCloseSignals) is acted on as it is made. While it lives, a window that would show once a
// signal has come (taken or not yet) or the program is closing stays off the screen: the close
// already asked ends it unseen. With the logging category tavix.windows.shows on, it tells the X
// window of each top-level window as its show begins, before it looks for a signal. One object at
// a time; when it took the signals itself, it restores the default handlers when it goes.
class CloseSignals : public QObject {
  Q_OBJECT

 public:
  explicit CloseSignals(std::function<void()> close);
  ~CloseSignals() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void takeSignals();

  std::function<void()> close_;
  QSocketNotifier* notifier_ = nullptr;
  bool caughtHere_ = false;
};

}  // namespace tavix::gui
