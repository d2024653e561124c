/*
 * Tests the GUI thread's inbox. Calls posted to a GuiCallQueue and messages posted to a registered
 * window both arrive on the GUI thread, in each worker's order. A call running a local event loop
 * still lets later calls run. Workers hand over work without creating Qt objects. A call queued
 * for a window that is gone is dropped on the GUI thread. RecordingWindow routes kStep messages to
 * onStep, and queued calls write into the same arrivals list, so one list shows how both roads
 * interleave.
 */
#include "gui/gui_inbox.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/gui_call_queue.h"
#include "gui/message_box_service.h"
#include "gui/window_message_bridge.h"
#include "gui/qobject_creation_probe.h"
#include "support_qt/process_events_until.h"

namespace {

using tavix::gui::GuiCallQueue;
using tavix::gui::WindowRegistration;

constexpr std::uint32_t kStep = tavix::platform::kWmUser + 3;

// What arrived, from which worker, by which road, and whether on the GUI thread.
struct Arrival {
  int worker;
  int step;
  bool onGuiThread;
};

// A window that keeps its messages beside the calls of its queue, in one list.
class RecordingWindow : public QObject {
 public:
  bool event(QEvent* e) override {
    // The table is static, so it is built once. A message with no matching route falls back to
    // QObject::event.
    static constexpr tavix::gui::MessageRoute<RecordingWindow> kTable[] = {{kStep, &RecordingWindow::onStep}};
    return tavix::gui::dispatchWindowMessage<RecordingWindow>(*this, kTable, e) || QObject::event(e);
  }
  // The message's two parameters carry the worker index and the step, narrowed back to int.
  void onStep(std::uintptr_t worker, std::intptr_t step) { record(static_cast<int>(worker), static_cast<int>(step)); }
  void record(int worker, int step) {
    // The thread is checked at arrival, so anything run on a worker would record false.
    arrivals.push_back({worker, step, QThread::currentThread() == QCoreApplication::instance()->thread()});
  }
  std::vector<Arrival> arrivals;
};

TEST(GuiInbox, KeepsEachWorkersOrderAcrossQueuedCallsAndWindowMessages) {
  RecordingWindow window;
  WindowRegistration registration(&window);
  GuiCallQueue calls;
  constexpr int kWorkers = 6;
  constexpr int kSteps = 300;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w, handle = registration.handle()] {
      for (int step = 0; step < kSteps; ++step) {
        // Odd steps go as window messages and even steps as queued calls, so each worker
        // alternates roads: 0 by call, 1 by message, 2 by call.
        if (step % 2) {
          tavix::platform::postMessage(handle, kStep, static_cast<std::uintptr_t>(w), step);
        } else {
          // Built here, read and freed on the GUI thread.
          auto label = std::make_unique<std::string>(std::to_string(step));
          calls.post([&window, w, label = std::shared_ptr<std::string>(std::move(label))] {
            window.record(w, std::stoi(*label));
          });
        }
      }
    });
  }
  for (auto& worker : workers) worker.join();
  // Waits for all 1800 arrivals (6 workers times 300 steps) before checking their order.
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return window.arrivals.size() == kWorkers * kSteps; }));
  std::array<int, kWorkers> next{};
  for (const auto& arrival : window.arrivals) {
    // next holds each worker's expected step. A reorder between one worker's two roads, such as
    // worker 3 delivering 5 before 4, fails here.
    EXPECT_EQ(arrival.step, next[static_cast<std::size_t>(arrival.worker)]++) << "worker " << arrival.worker;
    EXPECT_TRUE(arrival.onGuiThread);
  }
}

TEST(GuiInbox, ALocalEventLoopInACallGoesOnServingTheLaterCalls) {
  GuiCallQueue calls;
  bool laterRan = false;
  bool laterRanInside = false;
  std::thread worker([&] {
    calls.post([&] {
      // As a modal box would: events are served inside the call until the later one has run.
      laterRanInside = tavix::test::processEventsUntil([&] { return laterRan; });
    });
    // Posted after the first call, this can only run before that call returns if the first call's
    // inner event loop serves the queue.
    calls.post([&] { laterRan = true; });
  });
  worker.join();
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return laterRan; }));
  EXPECT_TRUE(laterRanInside);
}

TEST(GuiInbox, WorkersHandOverWithoutCreatingQtObjects) {
  RecordingWindow window;
  WindowRegistration registration(&window);
  GuiCallQueue calls;
  auto boxes = std::make_shared<tavix::gui::RecordingMessageBoxService>();
  // The recording service takes the place of the real message box, so showMessageBox only records
  // its text. The previous service is restored at the end.
  const auto previous = tavix::gui::setMessageBoxService(boxes);
  // The probe notes which threads create QObjects. All three handovers below must leave
  // createdOn(workerId) false.
  tavix::test::QObjectCreationProbe probe;
  std::thread::id workerId;
  std::thread worker([&, handle = registration.handle()] {
    workerId = std::this_thread::get_id();
    EXPECT_FALSE(tavix::gui::isGuiThread());
    calls.post([&] { window.record(0, 0); });
    tavix::platform::postMessage(handle, kStep, 0, 1);
    tavix::gui::showMessageBox(nullptr, QStringLiteral("from a worker"));
  });
  worker.join();
  // Expects two arrivals (the queued call and the message) plus one recorded box text.
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return window.arrivals.size() == 2 && boxes->texts().size() == 1; }));
  EXPECT_FALSE(tavix::test::QObjectCreationProbe::createdOn(workerId));
  EXPECT_TRUE(tavix::gui::isGuiThread());
  tavix::gui::setMessageBoxService(previous);
}

TEST(GuiInbox, CallsQueuedForAClosedWindowAreDroppedOnTheGuiThread) {
  auto window = std::make_unique<RecordingWindow>();
  auto registration = std::make_unique<WindowRegistration>(window.get());
  auto calls = std::make_unique<GuiCallQueue>();
  bool droppedOnGui = false;
  // Destroyed with the dropped call, wherever that happens.
  struct Witness {
    explicit Witness(bool* flag) : onGui(flag) {}
    bool* onGui;
    // The worker's own pointer goes when its thread ends, so the queued call is the witness's last
    // owner. The flag records the thread that destroyed that call.
    ~Witness() { *onGui = tavix::gui::isGuiThread(); }
  };
  std::thread worker([&, handle = registration->handle()] {
    auto witness = std::make_shared<Witness>(&droppedOnGui);
    calls->post([&window, witness] { window->record(0, 0); });
    tavix::platform::postMessage(handle, kStep, 0, 1);
  });
  worker.join();
  // The window goes before its turn comes; a later call shows the queue has moved past.
  calls.reset();
  registration.reset();
  window.reset();
  bool after = false;
  GuiCallQueue later;
  std::thread second([&] { later.post([&] { after = true; }); });
  second.join();
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return after; }));
  EXPECT_TRUE(droppedOnGui);
}

}  // namespace
