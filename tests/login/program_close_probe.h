// For a test of a window's close during a wait on the device: the program's close as its windows
// install it, counted, and the window system's close sent from the event loop (the wait's too) once
// the request it should come during has gone.
#pragma once

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

#include "gui/main_window_close.h"
#include "gui/program_close.h"

namespace tavix::test {

class CountedProgramClose {
 public:
  CountedProgramClose() {
    gui::SetProgramClose([this] {
      ++count_;
      gui::BeginProgramClose();
    });
  }
  ~CountedProgramClose() {
    gui::SetProgramClose({});
    gui::EndProgramClose();
  }
  CountedProgramClose(const CountedProgramClose&) = delete;
  CountedProgramClose& operator=(const CountedProgramClose&) = delete;

  int count() const { return count_; }

 private:
  int count_ = 0;
};

// As the window system delivers it: to the native window, which hands it to the widget there.
inline void PostWindowSystemClose(QWidget& window) {
  QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent);
}

// Runs `close` once `ready` holds, looking every 5 ms while it lives.
class CloseOnceReady {
 public:
  CloseOnceReady(std::function<bool()> ready, std::function<void()> close) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, ready = std::move(ready), close = std::move(close)] {
      if (!ready()) return;
      timer_.stop();
      closed_ = true;
      close();
    });
    timer_.start();
  }

  bool closed() const { return closed_; }

 private:
  QTimer timer_;
  bool closed_ = false;
};

}  // namespace tavix::test
