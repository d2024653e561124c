#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace tavix::gui {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the GUI thread, so a logout or a
// shut-down takes the program's orderly close. The handler only writes a byte to a pipe
// that the GUI thread reads; a second signal while that close runs ends the program at
// once (exit status 128 + the signal). One object at a time; it restores the default
// handlers when it goes.
class CloseSignals : public QObject {
  Q_OBJECT

 public:
  explicit CloseSignals(std::function<void()> close);
  ~CloseSignals() override;

 private:
  std::function<void()> close_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tavix::gui
