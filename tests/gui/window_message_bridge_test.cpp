/*
 * Tests that messages posted by number to a registration's handle reach the registered QObject's
 * event() on the GUI thread, in the order they were posted. ProbeWindow routes two message numbers
 * through a table to member functions. It records each delivered call, including whether it ran on
 * the GUI thread, and counts bridge events that no table row matches. Posts made after a
 * registration is reset or released are refused.
 */
#include "gui/window_message_bridge.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support_qt/process_events_until.h"

namespace {

using tavix::gui::MessageRoute;

// A window object that serves two message numbers through its table and keeps what it saw.
class ProbeWindow : public QObject {
 public:
  struct Seen {
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool onGuiThread;
  };

  void onFirst(std::uintptr_t w, std::intptr_t l) { record(kFirst, w, l); }
  void onSecond(std::uintptr_t w, std::intptr_t l) { record(kSecond, w, l); }

  bool event(QEvent* e) override {
    static constexpr MessageRoute<ProbeWindow> kTable[] = {{kFirst, &ProbeWindow::onFirst},
                                                           {kSecond, &ProbeWindow::onSecond}};
    // The bridge returns true once the event's number matches a table row and that member has been
    // called; anything else falls through.
    if (tavix::gui::dispatchWindowMessage<ProbeWindow>(*this, kTable, e)) return true;
    // Only bridge events without a row are counted, so ordinary Qt events passing through never
    // raise `unknown`.
    if (e->type() == tavix::gui::WindowMessageEvent::eventType()) ++unknown;
    return QObject::event(e);
  }

  static constexpr std::uint32_t kFirst = tavix::platform::kWmUser + 6;
  static constexpr std::uint32_t kSecond = tavix::platform::kWmUser + 19;
  std::vector<Seen> seen;
  int unknown = 0;

 private:
  void record(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
    // onGuiThread is true only when the running thread is the application object's own thread.
    seen.push_back({msg, w, l, QThread::currentThread() == QCoreApplication::instance()->thread()});
  }
};

TEST(WindowMessageBridge, PostsFromAWorkerArriveInOrderOnTheGuiThread) {
  ProbeWindow window;
  tavix::gui::WindowRegistration registration(&window);
  constexpr int kPosts = 200;
  std::thread worker([handle = registration.handle()] {
    for (int i = 0; i < kPosts; ++i) {
      // Odd i posts kSecond and even i posts kFirst; for example, i = 3 posts kSecond with wParam
      // 3 and lParam -3.
      const auto msg = i % 2 ? ProbeWindow::kSecond : ProbeWindow::kFirst;
      EXPECT_TRUE(tavix::platform::postMessage(handle, msg, static_cast<std::uintptr_t>(i), -i));
    }
  });
  // Joining first queues all 200 posts before the GUI loop runs, so the later pumping drains them
  // in posting order.
  worker.join();
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window.seen.size() == kPosts; }));
  for (int i = 0; i < kPosts; ++i) {
    const auto& seen = window.seen[static_cast<std::size_t>(i)];
    EXPECT_EQ(seen.msg, i % 2 ? ProbeWindow::kSecond : ProbeWindow::kFirst);
    EXPECT_EQ(seen.wParam, static_cast<std::uintptr_t>(i));
    EXPECT_EQ(seen.lParam, -i);
    EXPECT_TRUE(seen.onGuiThread);
  }
}

TEST(WindowMessageBridge, UnknownNumbersAreIgnored) {
  ProbeWindow window;
  tavix::gui::WindowRegistration registration(&window);
  tavix::platform::postMessage(registration.handle(), tavix::platform::kWmUser + 99, 1, 2);
  tavix::platform::postMessage(registration.handle(), ProbeWindow::kFirst, 3, 4);
  // The known post was queued after the unknown one, so seeing it means the unknown number was
  // already handled.
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window.seen.size() == 1; }));
  EXPECT_EQ(window.unknown, 1);
}

TEST(WindowMessageBridge, PostsToAGoneWindowAreDropped) {
  auto window = std::make_unique<ProbeWindow>();
  auto registration = std::make_unique<tavix::gui::WindowRegistration>(window.get());
  const auto handle = registration->handle();
  ASSERT_NE(handle, 0u);
  // Queued before the window goes: dropped when its turn comes.
  tavix::platform::postMessage(handle, ProbeWindow::kFirst, 1, 1);
  // The registration ends before the window, so the handle no longer resolves; the earlier queued
  // post then finds no window when its turn comes.
  registration.reset();
  window.reset();
  EXPECT_FALSE(tavix::platform::postMessage(handle, ProbeWindow::kFirst, 2, 2));
  QCoreApplication::processEvents();
}

TEST(WindowMessageBridge, AReleasedRegistrationStopsDelivery) {
  ProbeWindow window;
  tavix::gui::WindowRegistration registration(&window);
  const auto handle = registration.handle();
  // Releasing ends delivery while the window itself still lives.
  registration.release();
  EXPECT_FALSE(tavix::platform::postMessage(handle, ProbeWindow::kFirst, 1, 1));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.seen.empty());
}

}  // namespace
