// A trace line written on the GUI thread, and one a timer of the windows writes meanwhile, while
// another copy of the program holds trace.log: each returns at once and the windows keep taking their
// events; both lines reach the log, in order, once the other copy lets go.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "gui/lease_wait.h"
#include "settings/held_trace_log.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "settings/trace_log_writer.h"
#include "support_qt/process_events_until.h"

namespace {

constexpr auto kCeiling = std::chrono::milliseconds(TAVIX_TEST_TIMEOUT_MS / 4);

// The log's text once the lines written on the GUI thread, one of them by a timer, have gone to it;
// "held" when the GUI thread's own line did not return while the other copy held the log.
std::string WriteWhileHeldThenRead() {
  tavix::gui::installWindowLeaseWait();
  tavix::test::TempFolder dir;
  InitTraceLog(300, dir.folder());
  {
    tavix::test::HeldTraceLog held(dir.path() / "trace.log");
    if (!held.held()) return "not held";
    bool timerWrote = false;
    QTimer::singleShot(0, [&timerWrote] {
      WriteTraceLog("from a timer");
      timerWrote = true;
    });
    WriteTraceLog("from the window");
    if (!tavix::test::processEventsUntil([&timerWrote] { return timerWrote; }, kCeiling.count()))
      return "the timer did not run";
  }
  FlushTraceLog(tavix::settings::kTraceLineWaitMs);
  const std::string log = tavix::test::readFile(dir.path() / "trace.log");
  CloseTraceLog();
  return log;
}

// In a process of its own: a line that locked the log's mutex again on this thread would hold it
// for good, and the watchdog ends that process by its own line.
TEST(TraceLineDuringWaitDeathTest, TheGuiThreadsLinesReturnAtOnceWhileAnotherCopyHoldsTheLog) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::thread([] {
          std::this_thread::sleep_for(kCeiling);
          std::fprintf(stderr, "the GUI thread's trace line did not return: deadlocked\n");
          std::_Exit(1);
        }).detach();
        const std::string log = WriteWhileHeldThenRead();
        if (log != "from the window\r\nfrom a timer\r\n") std::fprintf(stderr, "trace.log: %s\n", log.c_str());
        std::_Exit(log == "from the window\r\nfrom a timer\r\n" ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
