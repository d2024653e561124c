#include "gui/gui_inbox.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace tavix::gui {
namespace {

class Inbox {
 public:
  bool post(std::function<void()> call) {
    bool wasEmpty = false;
    {
      std::lock_guard guard(lock_);
      if (!open_) return false;
      wasEmpty = calls_.empty();
      calls_.push_back(std::move(call));
    }
    // A queue that already held calls has a wake-up pending or a drain under way.
    if (wasEmpty) signal();
    return true;
  }

  bool isGuiThread() {
    std::lock_guard guard(lock_);
    return open_ && guiThread_ == std::this_thread::get_id();
  }

  void open() {
    {
      // Asked first, without Qt: once start-up has opened the inbox, nothing more happens.
      std::lock_guard guard(lock_);
      if (open_) return;
    }
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    notifier_ = new QSocketNotifier(wake_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this] { drain(); });
    {
      std::lock_guard guard(lock_);
      open_ = true;
      guiThread_ = std::this_thread::get_id();
    }
    qAddPostRoutine([] { instance().close(); });
  }

  static Inbox& instance() {
    // Never destroyed: a worker that outlives the application still finds it, closed.
    static auto* inbox = new Inbox;
    return *inbox;
  }

 private:
  void close() {
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard guard(lock_);
      open_ = false;
      dropped.swap(calls_);
    }
    delete notifier_;
    notifier_ = nullptr;
    clear();
  }

  // Runs the queued calls one at a time, so a call that opens a local event loop (a modal
  // box) finds the rest still queued in order; the eventfd stays signalled while calls
  // remain, so that loop goes on serving them.
  void drain() {
    for (;;) {
      clear();
      bool resignalled = false;
      for (;;) {
        std::function<void()> call;
        bool more = false;
        {
          std::lock_guard guard(lock_);
          if (calls_.empty()) break;
          call = std::move(calls_.front());
          calls_.pop_front();
          more = !calls_.empty();
        }
        if (more && !resignalled) {
          signal();
          resignalled = true;
        }
        call();
      }
      if (!resignalled) return;
    }
  }

  void signal() {
    const std::uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

  void clear() {
    std::uint64_t count = 0;
    while (::read(wake_, &count, sizeof count) < 0 && errno == EINTR) {
    }
  }

  const int wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::mutex lock_;
  std::deque<std::function<void()>> calls_;
  bool open_ = false;
  std::thread::id guiThread_;
  QSocketNotifier* notifier_ = nullptr;  // GUI thread only
};

}  // namespace

void openGuiInbox() { Inbox::instance().open(); }

bool postToGuiThread(std::function<void()> call) { return Inbox::instance().post(std::move(call)); }

bool isGuiThread() { return Inbox::instance().isGuiThread(); }

}  // namespace tavix::gui
