#include "gui/close_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "gui/program_close.h"

namespace tavix::gui {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Off unless asked for (QT_LOGGING_RULES="tavix.windows.shows.debug=true"): the X window of each
// top-level window as its show begins.
Q_LOGGING_CATEGORY(lcWindowShows, "tavix.windows.shows", QtWarningMsg)

int g_pipe[2] = {-1, -1};
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "used from a signal handler");

extern "C" void onCloseSignal(int signal) {
  if (g_received.fetch_add(1) > 0) _exit(128 + signal);
  const int savedErrno = errno;
  const char byte = static_cast<char>(signal);
  // Non-blocking: one byte is all the GUI thread needs to see.
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  errno = savedErrno;
}

void setHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = handler == SIG_DFL ? 0 : SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

void CatchCloseSignals() {
  if (g_pipe[0] >= 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_received = 0;
  setHandlers(onCloseSignal);
}

CloseSignals::CloseSignals(std::function<void()> close) : close_(std::move(close)) {
  caughtHere_ = g_pipe[0] < 0;
  CatchCloseSignals();
  if (g_pipe[0] < 0) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &CloseSignals::takeSignals);
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  // A signal during the start-up closes what there is now: nothing shows after it.
  if (g_received.load() > 0) takeSignals();
}

bool CloseSignals::eventFilter(QObject* watched, QEvent* event) {
  // The show event comes just before the window is mapped: a signal that came before it, even one
  // the loop has not taken yet, keeps the window unmapped while the close ends it.
  if (event->type() != QEvent::Show) return false;
  auto* window = qobject_cast<QWidget*>(watched);
  if (!window || !window->isWindow()) return false;
  // Told before the signal is looked at: a show told after a signal was taken never maps.
  qCDebug(lcWindowShows, "%llu", static_cast<unsigned long long>(window->internalWinId()));
  if (g_received.load() > 0 || ProgramClosing()) window->setAttribute(Qt::WA_DontShowOnScreen);
  return false;
}

CloseSignals::~CloseSignals() {
  delete notifier_;
  // Taken for the whole process: a signal during the rest of the exit is still no kill.
  if (!caughtHere_) return;
  setHandlers(SIG_DFL);
  for (int& fd : g_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void CloseSignals::takeSignals() {
  char bytes[16];
  while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
  if (close_) close_();
}

}  // namespace tavix::gui
