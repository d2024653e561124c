/*
 * Tests GuiCallQueue. Calls posted from a worker thread run later on the GUI thread, in posting
 * order, with their captures copied at post time. Calls stop once the queue is closed.
 */
#include "gui/gui_call_queue.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(GuiCallQueue, RunsWorkerCallsOnTheGuiThreadWithCopiedArgumentsInOrder) {
  tavix::gui::GuiCallQueue queue;
  std::vector<std::string> texts;
  bool allOnGui = true;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) {
      std::string text = "line " + std::to_string(i);
      queue.post([&, text] {
        allOnGui = allOnGui && QThread::currentThread() == QCoreApplication::instance()->thread();
        texts.push_back(text);
      });
      text.assign("overwritten");  // the queued call holds its own copy
    }
  });
  worker.join();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (texts.size() < 50 && std::chrono::steady_clock::now() < limit) QCoreApplication::processEvents();
  ASSERT_EQ(texts.size(), 50u);
  EXPECT_EQ(texts.front(), "line 0");
  EXPECT_EQ(texts.back(), "line 49");
  EXPECT_TRUE(allOnGui);
}

TEST(GuiCallQueue, DropsCallsOnceTheWindowIsGone) {
  std::atomic<int> ran{0};
  {
    tavix::gui::GuiCallQueue queue;
    EXPECT_TRUE(queue.post([&] { ++ran; }));
    queue.close();
    EXPECT_FALSE(queue.post([&] { ++ran; }));
  }
  // Even the call that post() accepted before close() must not run once events are processed.
  QCoreApplication::processEvents();
  EXPECT_EQ(ran.load(), 0);
}

}  // namespace
