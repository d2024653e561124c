#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <memory>
#include <regex>

#include "app/record_status.h"
#include "app/full_disk_write.h"
#include "app/recorder_fixture.h"
#include "settings/temp_folder.h"
#include "stream/lmr_reader.h"
#include "support/stop_before_next_record_file.h"

using tavix::stream::RECORD_KIND_MANUAL;

namespace {

class UserRecordTest : public RecorderFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    ASSERT_EQ(user().CreateThread(app_->C_FrameRing, app_->h_EndofGetJpegImageEvent, 0), 1);
  }
  CUserRecord& user() { return app_->C_UserRecord; }
  void FeedFrames(int from, int count, std::size_t size = 200) {
    for (int i = from; i < from + count; ++i) ASSERT_TRUE(Feed(FrameBytes(i, size), 1000 + i)) << "frame " << i;
  }
  void StartRecording() {
    ASSERT_EQ(user().OpenRecordFile(dir_.string()), 1);
    ASSERT_TRUE(WaitUntil([&] { return user().m_fRecording.load() != 0; }));
  }
  void StopRecording() {
    ASSERT_EQ(user().StopRecord(), 1);
    // The file is closed for a moment while the recorder changes files; the recording has
    // ended only when its flag is down too.
    ASSERT_TRUE(WaitUntil([&] { return !user().m_File.IsOpen() && user().m_fRecording.load() == 0; }));
  }
  void ExpectFrames(const LmrFile& lmr, int firstFrame, int count) {
    ASSERT_EQ(lmr.frames.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
      EXPECT_EQ(lmr.frames[k].bytes, FrameBytes(firstFrame + k, lmr.frames[k].bytes.size())) << "record " << k;
  }
  // A long recording of one frame over the limit: the full file, then the next with that frame.
  void ExpectAFullFileAndOneFrameMore() {
    const auto files = RecordFiles();
    ASSERT_EQ(files.size(), 2u);
    LmrFile a = ReadLmr(files[0]);
    LmrFile b = ReadLmr(files[1]);
    ASSERT_EQ(a.error, "");
    ASSERT_EQ(b.error, "");
    if (a.frames.size() != RECORD_ROLLOVER_FRAMES) std::swap(a, b);
    ExpectFrames(a, 0, RECORD_ROLLOVER_FRAMES);
    ExpectFrames(b, RECORD_ROLLOVER_FRAMES, 1);
    EXPECT_EQ(a.header.dwLastTime, 1000u + RECORD_ROLLOVER_FRAMES - 1);
  }
};

TEST_F(UserRecordTest, RecordsTheFramesBetweenStartAndStop) {
  FeedFrames(0, 2);
  StartRecording();
  FeedFrames(2, 3);
  StopRecording();
  EXPECT_EQ(user().m_fRecording.load(), 0);
  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(USER_MJPEG_\d{6}T\d{6}_UR\.lmr)"))) << files[0];
  const LmrFile lmr = ReadLmr(files[0]);
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 2, 3);
  EXPECT_EQ(lmr.header.bKind, RECORD_KIND_MANUAL);
  EXPECT_TRUE(sink_->messages().empty());
}

TEST_F(UserRecordTest, StartedTwiceWithinOneSecondMakesTwoFiles) {
  StartRecording();
  FeedFrames(0, 1);
  StopRecording();
  StartRecording();
  FeedFrames(1, 1);
  StopRecording();
  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 2u);
  ExpectFrames(ReadLmr(files[0]), files[0].string() < files[1].string() ? 0 : 1, 1);
}

TEST_F(UserRecordTest, GoesOnWithTheSameFileAfterARelogin) {
  StartRecording();
  FeedFrames(0, 2);
  ASSERT_TRUE(WaitUntil([&] { return user().m_wFrameCount == 2; }));

  // The stream is lost: the session's threads end, the file stays open.
  tavix::platform::setEvent(app_->h_EndofGetJpegImageEvent);
  user().EndThread();
  EXPECT_TRUE(user().m_File.IsOpen());

  // The next session starts the thread again and the re-login resumes the recording.
  tavix::platform::resetEvent(app_->h_EndofGetJpegImageEvent);
  ASSERT_EQ(user().CreateThread(app_->C_FrameRing, app_->h_EndofGetJpegImageEvent, 0), 1);
  EXPECT_EQ(user().ResumeRecord(), 1);
  FeedFrames(2, 3);
  StopRecording();

  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  const LmrFile lmr = ReadLmr(files[0]);
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 0, 5);
  EXPECT_EQ(user().ResumeRecord(), 0);
}

TEST_F(UserRecordTest, StopWithoutASessionFinishesTheFileItself) {
  StartRecording();
  FeedFrames(0, 2);
  ASSERT_TRUE(WaitUntil([&] { return user().m_wFrameCount == 2; }));

  // The stream is lost and the window closes before a new session starts the thread.
  tavix::platform::setEvent(app_->h_EndofGetJpegImageEvent);
  user().EndThread();
  ASSERT_EQ(user().StopRecord(), 1);
  EXPECT_FALSE(user().m_File.IsOpen());
  EXPECT_EQ(user().m_fRecording.load(), 0);

  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  const LmrFile lmr = ReadLmr(files[0]);
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 0, 2);
}

TEST_F(UserRecordTest, StopBeforeTheResumeOfANewSessionFinishesTheFileOnce) {
  StartRecording();
  FeedFrames(0, 2);
  ASSERT_TRUE(WaitUntil([&] { return user().m_wFrameCount == 2; }));
  tavix::platform::setEvent(app_->h_EndofGetJpegImageEvent);
  user().EndThread();

  // The next session's thread runs, but the window closes before the re-login resumes.
  tavix::platform::resetEvent(app_->h_EndofGetJpegImageEvent);
  ASSERT_EQ(user().CreateThread(app_->C_FrameRing, app_->h_EndofGetJpegImageEvent, 0), 1);
  ASSERT_EQ(user().StopRecord(), 1);
  ASSERT_TRUE(WaitUntil([&] { return !user().m_File.IsOpen(); }));
  EXPECT_EQ(user().ResumeRecord(), 0);
  ASSERT_EQ(user().StopRecord(), 1);
  user().EndThread();

  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  const LmrFile lmr = ReadLmr(files[0]);
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 0, 2);
  EXPECT_TRUE(sink_->messages().empty());
}

TEST_F(UserRecordTest, AStopThatFoundNoFileDoesNotEndTheNextRecording) {
  ASSERT_EQ(user().StopRecord(), 1);
  tavix::platform::setEvent(user().m_hStopEvent);
  StartRecording();
  FeedFrames(0, 2);
  ASSERT_TRUE(WaitUntil([&] { return user().m_wFrameCount == 2; }));
  EXPECT_TRUE(user().m_File.IsOpen());
  StopRecording();
  ExpectFrames(ReadLmr(RecordFiles().at(0)), 0, 2);
}

TEST_F(UserRecordTest, ChangesFilesAfterTheFrameLimit) {
  StartRecording();
  FeedFrames(0, RECORD_ROLLOVER_FRAMES + 1, 40);
  StopRecording();
  ExpectAFullFileAndOneFrameMore();
}

// A stop made while a long recording has finished its full file and not yet made the next ends the
// recording with the frame that began the next file.
TEST_F(UserRecordTest, AStopBetweenTwoFilesEndsTheRecording) {
  StartRecording();
  FeedFrames(0, RECORD_ROLLOVER_FRAMES, 40);
  {
    const tavix::test::StopBeforeNextRecordFile between([&] { return user().StopRecord(); });
    FeedFrames(RECORD_ROLLOVER_FRAMES, 1, 40);
    ASSERT_TRUE(WaitUntil([&] { return user().m_fRecording.load() == 0; })) << "the stop was lost";
    ASSERT_EQ(between.answer(), 1);
  }
  ExpectAFullFileAndOneFrameMore();
  EXPECT_TRUE(sink_->messages().empty());
}

// A frame longer than any trace line naming a record file (a path holds at most 4096 bytes): a
// file-size limit with room for one frame has room for the line, which is written under it too.
constexpr std::size_t kFrameOverAPath = 5000;
constexpr std::size_t kRoomForOneFrame = 90 + (31 + kFrameOverAPath) + 12 + 50;

TEST_F(UserRecordTest, FailedWriteStopsTheRecordingAndReportsIt) {
  {
    // Room for the header and one frame with its index entry.
    FileSizeLimit limit(kRoomForOneFrame);
    StartRecording();
    FeedFrames(0, 2, kFrameOverAPath);
    ASSERT_TRUE(WaitUntil([&] { return user().m_fRecording.load() == 0; }));
    FeedFrames(2, 1, kFrameOverAPath);
  }
  const LmrFile lmr = ReadLmr(RecordFiles().at(0));
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 0, 1);
  const auto messages = sink_->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].msg, WM_RECORD_FAILED);
  EXPECT_EQ(messages[0].lParam, RECORD_KIND_MANUAL);
  EXPECT_EQ(tavix::test::readFile(dir_ / "trace.log"),
            "Write record file failed: " + RecordFiles().at(0).string() + ": File too large\r\n");
}

// A disk with no room stops the recording, and trace.log names the full disk, whether the write
// said so or took nothing without a reason.
TEST_F(UserRecordTest, AFullDiskStopsTheRecordingAndTraceLogNamesTheFullDisk) {
  for (const FullDiskAnswer& c : kFullDiskAnswers) {
    SCOPED_TRACE(c.what);
    RemoveTraceLogAndRecordFiles();
    {
      // Room for the header, its first time and one frame.
      const tavix::test::FullRecordDiskAfter full(90 + 80 + 231, c.error);
      StartRecording();
      FeedFrames(0, 3);
      ASSERT_TRUE(WaitUntil([&] { return user().m_fRecording.load() == 0; }));
    }
    EXPECT_EQ(tavix::test::readFile(dir_ / "trace.log"),
              "Write record file failed: " + RecordFiles().at(0).string() + ": No space left on device\r\n");
  }
  EXPECT_EQ(sink_->messages().size(), std::size(kFullDiskAnswers));
}

// Keeps, with every message, whether the manual recording was still under way when it was posted.
class RecordingStateSink : public RecorderMessageSink {
 public:
  explicit RecordingStateSink(const CUserRecord& user) : user_(user) {}
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
    if (user_.m_fRecording.load() != 0) ++postedWhileRecording;
    RecorderMessageSink::post(msg, wParam, lParam);
  }
  std::atomic<int> postedWhileRecording{0};

 private:
  const CUserRecord& user_;
};

// The window hears of the failed write after the recording has ended, so the RECORD it shows then
// finds no recording under way.
TEST_F(UserRecordTest, TheWindowHearsOfAFailedWriteOnlyOnceTheRecordingHasEnded) {
  auto sink = std::make_shared<RecordingStateSink>(user());
  tavix::platform::unregisterWindow(app_->h_MainDialogHandle);
  app_->h_MainDialogHandle = tavix::platform::registerWindow(sink);
  sink_ = sink;
  {
    FileSizeLimit limit(kRoomForOneFrame);
    StartRecording();
    FeedFrames(0, 2, kFrameOverAPath);
    ASSERT_TRUE(WaitUntil([&] { return !sink->messages().empty(); }));
  }
  ASSERT_EQ(sink->messages().size(), 1u);
  EXPECT_EQ(sink->messages()[0].msg, WM_RECORD_FAILED);
  EXPECT_EQ(sink->postedWhileRecording.load(), 0);
}

// The window tells the user; trace.log keeps the name the system refused and why.
TEST_F(UserRecordTest, AnUnusableFolderFailsToStartAndIsNotedInTraceLog) {
  tavix::test::writeFile(dir_ / "a file", "");
  struct Case {
    const char* folder;
    const char* reason;
  };
  const Case kCases[] = {{"missing", "No such file or directory"}, {"a file", "Not a directory"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    std::filesystem::remove(dir_ / "trace.log");
    EXPECT_EQ(user().OpenRecordFile((dir_ / c.folder).string()), 0);
    EXPECT_EQ(user().m_fNewFile.load(), 0);
    EXPECT_EQ(user().ResumeRecord(), 0);
    const std::string traced = tavix::test::readFile(dir_ / "trace.log");
    const std::string head = "Create record file failed: " + (dir_ / c.folder).string() + "/";
    ASSERT_TRUE(traced.starts_with(head)) << traced;
    EXPECT_TRUE(std::regex_match(traced.substr(head.size()),
                                 std::regex(std::string(R"(USER_MJPEG_\d{6}T\d{6}_UR\.lmr: )") + c.reason + "\r\n")))
        << traced;
  }
  EXPECT_TRUE(sink_->messages().empty());
}

}  // namespace
