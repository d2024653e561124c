#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

#include "app/recorder_fixture.h"
#include "platform/message_box.h"
#include "stream/lm4_reader.h"
#include "support/stop_before_next_record_file.h"

using tavix::stream::SCH_KIND_CHANGE;
using tavix::stream::SCH_KIND_START;
using tavix::stream::SCH_WINDOW_CHECK_FRAMES;
using tavix::stream::ScheduleWindow;

namespace {

namespace fs = std::filesystem;
namespace tp = tavix::platform;

// A recorder thread's end on a busy machine under sanitizers, within the test's time-out.
constexpr std::uint32_t kThreadEndBoundMs = TAVIX_TEST_TIMEOUT_MS / 4;

class SchRecordTest : public RecorderFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    poll_ = tp::createEvent(false, false);
    tp::setMessageBoxSink([this](std::string_view text) {
      std::lock_guard guard(shownLock_);
      shown_.emplace_back(text);
    });
  }
  void TearDown() override {
    tp::setEvent(app_->h_EndofGetJpegImageEvent);
    sch().EndThread();
    tp::setMessageBoxSink(nullptr);
    RecorderFixture::TearDown();
  }
  CSchRecord& sch() { return app_->C_SchRecord; }
  void ScheduleNow() {
    const std::time_t now = std::time(nullptr);
    sch().m_Schedule[4] = ScheduleWindow{now - 60, now + 3600, 1};
  }
  void Start(const fs::path& folder) {
    ASSERT_EQ(sch().CreateThread(app_->C_FrameRing, poll_, app_->h_EndofGetJpegImageEvent, folder.string()), 1);
  }
  // Gives the slot the frame goes into a kind, then feeds the frame.
  void FeedKind(int n, DWORD kind, std::size_t size = 0) {
    // The ring is the recorders' to read while they hold their locks.
    ASSERT_EQ(tp::waitOne(sch().m_hRingLock, 5000), 0);
    app_->C_FrameRing.SetSlotKind(app_->C_FrameRing.WriteIndex(), kind);
    tp::releaseSemaphore(sch().m_hRingLock);
    ASSERT_TRUE(Feed(FrameBytes(n, size ? size : 100 + static_cast<std::size_t>(n)), 1000 + n));
  }
  // Until the recording has ended and its last file is whole. The flag goes down before the thread
  // finishes that file, the handle only once the file is closed; read the other way round, a file
  // changed for the next one, which has no handle for a moment, would pass for the last.
  bool WaitForTheRecordingsEnd() {
    return WaitUntil([&] { return sch().m_fRecording.load() == 0 && !sch().FileOpen(); });
  }
  // Feeds frame 0 as a start frame, then starts a recording inside a window.
  void RecordFromAStartFrame() {
    FeedKind(0, SCH_KIND_START, 40);
    ScheduleNow();
    Start(dir_);
    tp::setEvent(poll_);
    ASSERT_TRUE(WaitUntil([&] { return sch().m_fRecording.load() != 0; }));
  }
  // The two files of a long recording, whichever name sorts first: the full one with `frames`
  // frames, and the next with one.
  void ReadAFullFileAndOneFrameMore(std::size_t frames, std::vector<Lm4Frame>& full, std::vector<Lm4Frame>& next) const {
    const auto files = ScheduleFiles();
    ASSERT_EQ(files.size(), 2u);
    std::string error;
    full = ReadLm4(files[0], error);
    ASSERT_EQ(error, "");
    next = ReadLm4(files[1], error);
    ASSERT_EQ(error, "");
    if (full.size() != frames) std::swap(full, next);
    ASSERT_EQ(full.size(), frames);
    ASSERT_EQ(next.size(), 1u);
  }
  std::vector<fs::path> ScheduleFiles() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().extension() == ".lm4") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  HANDLE poll_;
  // The record thread shows its boxes; the test reads them.
  std::vector<std::string> shown() {
    std::lock_guard guard(shownLock_);
    return shown_;
  }
  std::mutex shownLock_;
  std::vector<std::string> shown_;
};

TEST_F(SchRecordTest, WindowsAreUsedOnlyWhileTheyLast) {
  sch().m_Schedule[0] = ScheduleWindow{100, 200, 0};
  sch().m_Schedule[3] = ScheduleWindow{100, 200, 1};
  const struct {
    std::time_t now;
    int window;
  } cases[] = {{99, -1}, {100, 3}, {199, 3}, {200, -1}};
  for (const auto& c : cases) EXPECT_EQ(sch().WindowAt(c.now), c.window) << c.now;
}

TEST_F(SchRecordTest, RecordsFromTheNewestStartFrameInsideItsWindow) {
  FeedKind(0, SCH_KIND_START);
  FeedKind(1, SCH_KIND_CHANGE);
  FeedKind(2, SCH_KIND_START);
  FeedKind(3, SCH_KIND_CHANGE);
  ScheduleNow();
  Start(dir_);
  tp::setEvent(poll_);
  ASSERT_TRUE(WaitUntil([&] { return sch().m_fRecording.load() != 0; }));
  FeedKind(4, SCH_KIND_CHANGE);
  FeedKind(5, SCH_KIND_CHANGE);
  ASSERT_EQ(sch().StopRecord(), 1);
  ASSERT_TRUE(WaitForTheRecordingsEnd());

  const auto files = ScheduleFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(SCH_MJPEG_\d{6}T\d{6}\.lm4)"))) << files[0];
  std::string error;
  const auto frames = ReadLm4(files[0], error);
  ASSERT_EQ(error, "");
  // The file starts at frame 2, the newest start frame in the ring when the first frame
  // reached the thread, and ends with the last one fed.
  ASSERT_EQ(frames.size(), 4u);
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const int n = 2 + static_cast<int>(k);
    EXPECT_EQ(frames[k].descriptor.dwTimeStamp, static_cast<DWORD>(1000 + n)) << k;
    EXPECT_EQ(frames[k].bytes, FrameBytes(n, 100 + n)) << k;
    EXPECT_EQ(frames[k].indexKind, k == 0 ? SCH_KIND_START : SCH_KIND_CHANGE) << k;
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(SchRecordTest, ChangesFilesAtTheFirstChangeFrameAfterTheFrameLimit) {
  ASSERT_NO_FATAL_FAILURE(RecordFromAStartFrame());
  // Start frames never end a file; the first change frame past the limit begins the next.
  const int limit = static_cast<int>(RECORD_ROLLOVER_FRAMES);
  for (int n = 1; n <= limit + 1; ++n) FeedKind(n, n < limit ? SCH_KIND_CHANGE : SCH_KIND_START, 40);
  FeedKind(limit + 2, SCH_KIND_CHANGE, 40);
  // The stop comes once the thread has begun the next file: a frame a stop finds passed on goes
  // into the file open then.
  ASSERT_TRUE(WaitUntil([&] { return ScheduleFiles().size() == 2 && sch().FileOpen(); }));
  ASSERT_EQ(sch().StopRecord(), 1);
  ASSERT_TRUE(WaitForTheRecordingsEnd());

  std::vector<Lm4Frame> full, next;
  ASSERT_NO_FATAL_FAILURE(ReadAFullFileAndOneFrameMore(RECORD_ROLLOVER_FRAMES + 2, full, next));
  EXPECT_EQ(full.back().descriptor.dwTimeStamp, 1000u + RECORD_ROLLOVER_FRAMES + 1);
  EXPECT_EQ(next[0].descriptor.dwTimeStamp, 1000u + RECORD_ROLLOVER_FRAMES + 2);
  EXPECT_EQ(next[0].indexKind, SCH_KIND_CHANGE);
}

// A stop made while a long recording has finished its full file and not yet made the next ends the
// recording with the frame that began the next file.
TEST_F(SchRecordTest, AStopBetweenTwoFilesEndsTheRecording) {
  ASSERT_NO_FATAL_FAILURE(RecordFromAStartFrame());
  const int limit = static_cast<int>(RECORD_ROLLOVER_FRAMES);
  for (int n = 1; n < limit; ++n) FeedKind(n, SCH_KIND_CHANGE, 40);
  {
    const tavix::test::StopBeforeNextRecordFile between([&] { return sch().StopRecord(); });
    FeedKind(limit, SCH_KIND_CHANGE, 40);
    ASSERT_TRUE(WaitForTheRecordingsEnd()) << "the stop was lost";
    ASSERT_EQ(between.answer(), 1);
  }
  std::vector<Lm4Frame> full, next;
  ASSERT_NO_FATAL_FAILURE(ReadAFullFileAndOneFrameMore(RECORD_ROLLOVER_FRAMES, full, next));
  EXPECT_EQ(next[0].descriptor.dwTimeStamp, 1000u + RECORD_ROLLOVER_FRAMES);
}

TEST_F(SchRecordTest, AWindowThatEndsIsNoticedEveryThirtyFrames) {
  FeedKind(0, SCH_KIND_START, 40);
  const std::time_t now = std::time(nullptr);
  sch().m_Schedule[4] = ScheduleWindow{now - 60, now + 2, 1};
  Start(dir_);
  tp::setEvent(poll_);
  ASSERT_TRUE(WaitUntil([&] { return sch().m_fRecording.load() != 0; }));
  // Frames keep coming until the window's end is noticed, under a generous ceiling.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int n = 1; n < 100000 && sch().m_fRecording.load() != 0 && std::chrono::steady_clock::now() < until; ++n) {
    FeedKind(n, SCH_KIND_CHANGE, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(WaitForTheRecordingsEnd());
  const auto files = ScheduleFiles();
  ASSERT_EQ(files.size(), 1u);
  std::string error;
  const auto frames = ReadLm4(files[0], error);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.size() % SCH_WINDOW_CHECK_FRAMES, 0u) << frames.size();
}

TEST_F(SchRecordTest, OutsideEveryWindowNothingIsRecorded) {
  Start(dir_);
  tp::setEvent(poll_);
  FeedKind(0, SCH_KIND_START);
  tp::setEvent(poll_);
  FeedKind(1, SCH_KIND_START);
  EXPECT_EQ(sch().m_fRecording.load(), 0);
  EXPECT_TRUE(ScheduleFiles().empty());
}

TEST_F(SchRecordTest, AFileThatCannotBeCreatedIsReportedOncePerWindow) {
  ScheduleNow();
  Start(dir_ / "missing");
  for (int i = 0; i < 3; ++i) tp::setEvent(poll_);
  ASSERT_TRUE(WaitUntil([&] { return !shown().empty(); }));
  tp::setEvent(poll_);
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Create schedule record file is failed");
  EXPECT_EQ(sch().m_fRecording.load(), 0);
}

TEST_F(SchRecordTest, TheSessionsEndFinishesTheFile) {
  FeedKind(0, SCH_KIND_START);
  ScheduleNow();
  Start(dir_);
  tp::setEvent(poll_);
  ASSERT_TRUE(WaitUntil([&] { return sch().m_fRecording.load() != 0; }));
  FeedKind(1, SCH_KIND_CHANGE);
  tp::setEvent(app_->h_EndofGetJpegImageEvent);
  // The thread ends once it has finished the file.
  ASSERT_EQ(tp::waitOne(sch().m_hThread, kThreadEndBoundMs), 0);
  const auto files = ScheduleFiles();
  ASSERT_EQ(files.size(), 1u);
  std::string error;
  const auto frames = ReadLm4(files[0], error);
  EXPECT_EQ(error, "");
  EXPECT_GE(frames.size(), 1u);
}

}  // namespace
