#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "gui/program_close.h"
#include "gui/windows_wait.h"
#include "platform/thread.h"
#include "support/compressed_time.h"
#include "support_qt/process_events_until.h"

using tavix::gui::CloseCut;

namespace {

// The program's clock all but stands: the close's time for Cancels would last for weeks.
constexpr double kStandingScale = 1e6;
constexpr double kCompressedScale = 0.001;
// Well past the close's time for Cancels on the real clock.
constexpr int kPastCancelsRealMs = 2 * tavix::gui::kCloseCancelsMs;

class CloseCancelsTime : public ::testing::Test {
 protected:
  void TearDown() override { tavix::gui::EndProgramClose(); }
};

// The time a Cancel's request has during the close is measured on the program's clock, as every
// other timed wait: while that clock stands the request runs on past the real 1.5 s, and once the
// clock is compressed it is stopped soon after.
TEST_F(CloseCancelsTime, FollowsTheProgramsClock) {
  const tavix::testsupport::CompressedTime standing(kStandingScale);
  tavix::gui::BeginProgramClose();
  std::atomic<bool> compressed{false};
  QTimer compress;
  compress.setSingleShot(true);
  QObject::connect(&compress, &QTimer::timeout, [&] {
    compressed = true;
    tavix::platform::setTimeScale(kCompressedScale);
  });
  compress.start(kPastCancelsRealMs);
  bool stopped = false;
  bool stoppedAfterCompressing = false;
  tavix::gui::RunWhileWindowsWait(
      "cancel under way",
      [&] {
        const auto start = std::chrono::steady_clock::now();
        while (!tavix::platform::stopRequested() &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(tavix::test::kLongWorkBoundMs))
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stopped = tavix::platform::stopRequested();
        stoppedAfterCompressing = compressed.load();
      },
      CloseCut::AfterCancels);
  EXPECT_TRUE(stopped) << "the close's time for Cancels never ended";
  EXPECT_TRUE(stoppedAfterCompressing) << "ended on the real clock while the program's clock stood";
}

}  // namespace
