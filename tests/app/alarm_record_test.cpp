#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

#include "app/frame_dispatch.h"
#include "app/full_disk_write.h"
#include "app/record_status.h"
#include "app/recorder_fixture.h"
#include "res/string_table.h"
#include "settings/system_config.h"
#include "settings/temp_folder.h"
#include "stream/lmr_reader.h"
#include "stream/stream_hooks.h"
#include "stream/stream_test_support.h"
#include "support/stop_before_next_record_file.h"

using tavix::app::InstallRecorderStreamHooks;
using tavix::app::RECORD_CREATE_FAILED_TEXT_ID;
using tavix::app::RECORD_WRITE_FAILED_TEXT_ID;
using tavix::settings::AlarmDBFileHeader;
using tavix::stream::RECORD_KIND_ALARM;
using tavix::stream::STREAM_HEADER_NOT_PREPARED;
using tavix::stream::StreamHooks;

namespace {

std::vector<AlarmDBRecord> AlarmList(const std::filesystem::path& dir) {
  std::ifstream in(dir / "AlarmData.dat", std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<AlarmDBRecord> records;
  if (b.size() < 4) return records;
  AlarmDBFileHeader h;
  std::memcpy(&h, b.data(), 4);
  EXPECT_EQ(h.wMagic, ALARMDB_MAGIC);
  EXPECT_EQ(b.size(), 4 + std::size_t{h.wCount} * sizeof(AlarmDBRecord));
  records.resize(h.wCount);
  std::memcpy(records.data(), b.data() + 4, std::min(b.size() - 4, records.size() * sizeof(AlarmDBRecord)));
  return records;
}

class AlarmRecordTest : public RecorderFixture {
 protected:
  void SetUp() override {
    RecorderFixture::SetUp();
    ASSERT_EQ(alarm().CreateThread(app_->C_FrameRing, app_->h_EndofGetJpegImageEvent, 0), 1);
  }
  CAlarmRecord& alarm() { return app_->C_AlarmRecord; }
  std::string TraceLog() const { return tavix::test::readFile(dir_ / "trace.log"); }
  void FeedFrames(int from, int count, std::size_t size = 200) {
    for (int i = from; i < from + count; ++i) ASSERT_TRUE(Feed(FrameBytes(i, size), 1000 + i)) << "frame " << i;
  }
  void StartAlarm(const std::filesystem::path& folder = {}) {
    ASSERT_EQ(alarm().OpenRecordFile((folder.empty() ? dir_ : folder).string()), 1);
    ASSERT_TRUE(WaitUntil([&] { return alarm().m_fRecording.load() != 0; }));
  }
  void StopAlarm() {
    ASSERT_EQ(alarm().StopRecord(), 1);
    ASSERT_TRUE(WaitUntil([&] { return alarm().m_fFileOpen.load() == 0; }));
    ListTookTheRecording();
  }
  // The list's writer has added (or told of) what the recorder handed it: no other copy holds the
  // list here, so its end adds everything at once.
  static void ListTookTheRecording() { g_AlarmDB.AlarmDB_EndWriter(); }
  // `path` as trace.log names it, without the session's characters.
  static std::string Traced(const std::filesystem::path& path) {
    std::string traced = path.string();
    traced.replace(traced.rfind("AbCd"), 4, "****");
    return traced;
  }
  // `text` to match as it stands in a regular expression.
  static std::string Literal(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  }
  void ExpectFrames(const LmrFile& lmr, int firstFrame, int count) {
    ASSERT_EQ(lmr.frames.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      EXPECT_EQ(lmr.frames[k].bytes, FrameBytes(firstFrame + k, lmr.frames[k].bytes.size())) << "record " << k;
      EXPECT_EQ(lmr.frames[k].timeStamp, static_cast<DWORD>(1000 + firstFrame + k));
    }
  }
  // A long recording of `rest` frames over the limit, listed: the full file, then the next with
  // the rest.
  void ExpectAFullFileAndTheRest(int rest) {
    const auto files = RecordFiles();
    ASSERT_EQ(files.size(), 2u);
    const LmrFile first = ReadLmr(files[0]);
    const LmrFile second = ReadLmr(files[1]);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    ASSERT_EQ(first.frames.size() + second.frames.size(), RECORD_ROLLOVER_FRAMES + rest);
    // Whichever file the names sort first, one holds 6000 frames and the other the rest.
    const LmrFile& full = first.frames.size() == RECORD_ROLLOVER_FRAMES ? first : second;
    const LmrFile& next = first.frames.size() == RECORD_ROLLOVER_FRAMES ? second : first;
    ExpectFrames(full, 0, RECORD_ROLLOVER_FRAMES);
    ExpectFrames(next, RECORD_ROLLOVER_FRAMES, rest);
    EXPECT_EQ(next.header.dwFirstTime, 1000u + RECORD_ROLLOVER_FRAMES);

    // One list record: the first file, with the frame count of the last one.
    const auto list = AlarmList(dir_);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].dwFrames, static_cast<DWORD>(rest));
    EXPECT_EQ(std::string(list[0].szPath), full.frames.empty() ? "" : (&full == &first ? files[0] : files[1]).string());
  }
};

TEST_F(AlarmRecordTest, StartsWithThePreAlarmFrames) {
  FeedFrames(0, 5);
  StartAlarm();
  FeedFrames(5, 3);
  StopAlarm();

  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex(R"(ALARM_MJPEG_\d{6}T\d{6}_AbCd\.lmr)")))
      << files[0];
  const LmrFile lmr = ReadLmr(files[0]);
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 0, 8);
  EXPECT_EQ(lmr.header.bKind, RECORD_KIND_ALARM);
  EXPECT_EQ(std::string(lmr.header.szUserName, 5), "mopel");
  EXPECT_EQ(std::vector<BYTE>(lmr.header.bAddress, lmr.header.bAddress + 4), (std::vector<BYTE>{192, 168, 1, 10}));
  EXPECT_EQ(lmr.frames[0].width, 640);
  EXPECT_EQ(lmr.frames[0].channel, 1);

  const auto list = AlarmList(dir_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::string(list[0].szPath), files[0].string());
  EXPECT_EQ(list[0].dwFrames, 8u);
  EXPECT_EQ(std::string(list[0].szSource), "192.168.1.10");
  EXPECT_GE(list[0].stStartTime.wYear, 2000);
  EXPECT_EQ(alarm().StreamState(), STREAM_HEADER_NOT_PREPARED);
}

TEST_F(AlarmRecordTest, StartsWithTheWholeRingAfterTwentyFrames) {
  FeedFrames(0, 25);
  StartAlarm();
  FeedFrames(25, 2);
  StopAlarm();
  const LmrFile lmr = ReadLmr(RecordFiles().at(0));
  ASSERT_EQ(lmr.error, "");
  // The first frame after the start is the ring's newest: frames 6 to 25, then 26.
  ExpectFrames(lmr, 6, 21);
}

TEST_F(AlarmRecordTest, LaterSessionStartsWithTheSlotsBeforeTheWriteIndex) {
  FeedFrames(0, 25);
  // A new session: the ring's write index goes on, its frame count starts again.
  tavix::platform::setEvent(app_->h_EndofGetJpegImageEvent);
  alarm().EndThread();
  tavix::platform::resetEvent(app_->h_EndofGetJpegImageEvent);
  ASSERT_EQ(alarm().CreateThread(app_->C_FrameRing, app_->h_EndofGetJpegImageEvent, 0), 1);
  FeedFrames(25, 3);
  StartAlarm();
  FeedFrames(28, 1);
  StopAlarm();
  const LmrFile lmr = ReadLmr(RecordFiles().at(0));
  ASSERT_EQ(lmr.error, "");
  // Write index 9: slots 0 to 8, which hold frames 20 to 28.
  ExpectFrames(lmr, 20, 9);
}

TEST_F(AlarmRecordTest, FrameWithoutPictureRecordsNoBytes) {
  StartAlarm();
  FeedFrames(0, 1);
  ASSERT_TRUE(Feed(FrameBytes(99), 1001, true));
  StopAlarm();
  const LmrFile lmr = ReadLmr(RecordFiles().at(0));
  ASSERT_EQ(lmr.error, "");
  ASSERT_EQ(lmr.frames.size(), 2u);
  EXPECT_FALSE(lmr.frames[0].noPicture);
  EXPECT_TRUE(lmr.frames[1].noPicture);
  EXPECT_TRUE(lmr.frames[1].bytes.empty());
}

TEST_F(AlarmRecordTest, ChangesFilesAfterTheFrameLimit) {
  StartAlarm();
  FeedFrames(0, RECORD_ROLLOVER_FRAMES + 3, 40);
  StopAlarm();
  ExpectAFullFileAndTheRest(3);
}

// A stop made while a long recording has finished its full file and not yet made the next ends the
// recording with the frame that began the next file, and the list takes it.
TEST_F(AlarmRecordTest, AStopBetweenTwoFilesEndsTheRecording) {
  StartAlarm();
  FeedFrames(0, RECORD_ROLLOVER_FRAMES, 40);
  {
    const tavix::test::StopBeforeNextRecordFile between([&] { return alarm().StopRecord(); });
    FeedFrames(RECORD_ROLLOVER_FRAMES, 1, 40);
    ASSERT_TRUE(WaitUntil([&] { return alarm().m_fFileOpen.load() == 0; })) << "the stop was lost";
    ASSERT_EQ(between.answer(), 1);
  }
  ListTookTheRecording();
  ExpectAFullFileAndTheRest(1);
}

TEST_F(AlarmRecordTest, TwoAlarmsWithinOneSecondGiveTwoFiles) {
  StartAlarm();
  FeedFrames(0, 1);
  StopAlarm();
  StartAlarm();
  FeedFrames(1, 1);
  StopAlarm();
  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& f : files) EXPECT_EQ(ReadLmr(f).error, "") << f;
  const auto list = AlarmList(dir_);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(std::string(list[0].szPath), std::string(list[1].szPath));
  EXPECT_EQ(list[1].wSerial, list[0].wSerial + 1);
}

TEST_F(AlarmRecordTest, StreamHooksDriveTheAlarmRecorder) {
  StreamHooks hooks;
  InstallRecorderStreamHooks(hooks);
  EXPECT_FALSE(hooks.alarmRecordFileOpen());
  hooks.openAlarmRecord(dir_.string());
  EXPECT_TRUE(hooks.alarmRecordFileOpen());
  ASSERT_TRUE(WaitUntil([&] { return alarm().m_fRecording.load() != 0; }));
  const std::vector<BYTE> frame = FrameBytes(0);
  hooks.dispatchFrameToRecorders(frame.data(), static_cast<DWORD>(frame.size()), 1000, 0);
  hooks.stopAlarmRecord();
  ASSERT_TRUE(WaitUntil([&] { return !hooks.alarmRecordFileOpen(); }));
  const LmrFile lmr = ReadLmr(RecordFiles().at(0));
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 0, 1);
}

TEST_F(AlarmRecordTest, QuitRefusesNewRecordings) {
  app_->C_RtpHeader.m_wAlarmData = 4;
  EXPECT_EQ(alarm().ExitRecord(), 1);
  EXPECT_EQ(app_->C_RtpHeader.m_wAlarmData.load(), 0);
  EXPECT_EQ(alarm().OpenRecordFile(dir_.string()), 0);
  EXPECT_TRUE(RecordFiles().empty());
}

TEST_F(AlarmRecordTest, SessionEndFinishesTheFile) {
  StartAlarm();
  FeedFrames(0, 2);
  tavix::platform::setEvent(app_->h_EndofGetJpegImageEvent);
  ASSERT_TRUE(WaitUntil([&] { return alarm().m_fFileOpen.load() == 0; }));
  const LmrFile lmr = ReadLmr(RecordFiles().at(0));
  EXPECT_EQ(lmr.error, "");
  EXPECT_EQ(lmr.frames.size(), 2u);
}

TEST_F(AlarmRecordTest, FullDiskStopsTheRecordingAndReportsIt) {
  tavix::stream::test::RecordingMainWindowPort window;
  app_->lp_MainDialog = &window;
  // Three frames are longer than any trace line naming the file (a path holds at most 4096 bytes),
  // which is written under the same limit.
  constexpr std::size_t kFrame = 1500;
  constexpr std::size_t kRecord = 31 + kFrame;
  {
    // Room for the header, three frames and their index, not for a fourth frame.
    FileSizeLimit limit(90 + 3 * kRecord + 28 + 100);
    StartAlarm();
    FeedFrames(0, 4, kFrame);
    ASSERT_TRUE(WaitUntil([&] { return alarm().m_fFileOpen.load() == 0; }));
    ListTookTheRecording();
    EXPECT_EQ(alarm().m_fRecording.load(), 0);
    // The hand-over is not held up by the stopped recorder.
    FeedFrames(4, 2, kFrame);
  }
  const LmrFile lmr = ReadLmr(RecordFiles().at(0));
  ASSERT_EQ(lmr.error, "");
  ExpectFrames(lmr, 0, 3);
  const auto list = AlarmList(dir_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].dwFrames, 3u);

  const auto messages = sink_->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].msg, WM_RECORD_FAILED);
  EXPECT_EQ(messages[0].wParam, RECORD_WRITE_FAILED_TEXT_ID);
  EXPECT_EQ(messages[0].lParam, RECORD_KIND_ALARM);
  app_->lp_MainDialog = nullptr;
  EXPECT_EQ(window.statusTexts(), std::vector<std::string>{"Write record file is failed. Recording is stopped."});
  // trace.log is plain text: the session's characters in the name are not shown.
  EXPECT_EQ(TraceLog(), "Write record file failed: " + Traced(RecordFiles().at(0)) + ": File too large\r\n");
}

// A disk with no room stops the alarm recording, and trace.log names the full disk, whether the
// write said so or took nothing without a reason.
TEST_F(AlarmRecordTest, AFullDiskStopsTheRecordingAndTraceLogNamesTheFullDisk) {
  for (const FullDiskAnswer& c : kFullDiskAnswers) {
    SCOPED_TRACE(c.what);
    RemoveTraceLogAndRecordFiles();
    {
      // Room for the header, its first time and one frame.
      const tavix::test::FullRecordDiskAfter full(90 + 80 + 231, c.error);
      StartAlarm();
      FeedFrames(0, 3);
      ASSERT_TRUE(WaitUntil([&] { return alarm().m_fFileOpen.load() == 0; }));
      ListTookTheRecording();
    }
    EXPECT_EQ(TraceLog(), "Write record file failed: " + Traced(RecordFiles().at(0)) + ": No space left on device\r\n");
  }
}

// Every frame header of an alarm tries again to make the file; the failure is told once per
// alarm (status line, the main window's message and trace.log, with the name and the reason).
TEST_F(AlarmRecordTest, AFileThatCannotBeMadeIsToldOncePerAlarm) {
  tavix::stream::test::RecordingMainWindowPort window;
  app_->lp_MainDialog = &window;
  tavix::test::writeFile(dir_ / "a file", "");
  StreamHooks hooks;
  InstallRecorderStreamHooks(hooks);
  struct Case {
    const char* folder;
    const char* reason;
  };
  const Case kCases[] = {{"missing", "No such file or directory"}, {"a file", "Not a directory"}};
  constexpr int kAlarms = 2;
  constexpr int kHeadersPerAlarm = 5;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    std::filesystem::remove(dir_ / "trace.log");
    window.clear();
    const std::string folder = (dir_ / c.folder).string();
    for (int alarm = 0; alarm < kAlarms; ++alarm) {
      for (int header = 0; header < kHeadersPerAlarm; ++header) hooks.openAlarmRecord(folder);
      EXPECT_FALSE(hooks.alarmRecordFileOpen());
      hooks.alarmRecordNotAsked();
    }
    EXPECT_EQ(window.statusTexts(), std::vector<std::string>(kAlarms, std::string(tavix::res::LoadStringText(4018))));
    const std::string traced = TraceLog();
    const std::string literalFolder = Literal(folder);
    const std::string line = "Create record file failed: " + literalFolder + "/ALARM_MJPEG_\\d{6}T\\d{6}_\\*{4}\\.lmr: " +
                             c.reason + "\r\n";
    EXPECT_TRUE(std::regex_match(traced, std::regex("(" + line + "){2}"))) << traced;
    EXPECT_EQ(traced.find("AbCd"), std::string::npos) << traced;
  }
  const auto messages = sink_->messages();
  ASSERT_EQ(messages.size(), std::size(kCases) * kAlarms);
  for (const auto& m : messages) {
    EXPECT_EQ(m.msg, WM_RECORD_FAILED);
    EXPECT_EQ(m.wParam, RECORD_CREATE_FAILED_TEXT_ID);
    EXPECT_EQ(m.lParam, RECORD_KIND_ALARM);
  }
  // A folder that can be used again records, and tells nothing.
  hooks.openAlarmRecord(dir_.string());
  EXPECT_TRUE(hooks.alarmRecordFileOpen());
  StopAlarm();
  EXPECT_EQ(sink_->messages().size(), std::size(kCases) * kAlarms);
  app_->lp_MainDialog = nullptr;
}

// A finished recording whose entry the list cannot take (a folder stands in its place) is noted
// in trace.log with its file, the list and the reason; the folder stays as it is.
TEST_F(AlarmRecordTest, ARecordingTheListCannotTakeIsNotedInTraceLog) {
  std::filesystem::create_directory(dir_ / "AlarmData.dat");
  tavix::test::writeFile(dir_ / "AlarmData.dat" / "letter.txt", "mine");
  StartAlarm();
  FeedFrames(0, 2);
  StopAlarm();
  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(TraceLog(), "Add alarm list entry failed: " + Traced(files[0]) + ": " + (dir_ / "AlarmData.dat").string() +
                            ": Is a directory\r\n");
  EXPECT_EQ(tavix::test::readFile(dir_ / "AlarmData.dat" / "letter.txt"), "mine");
  EXPECT_EQ(ReadLmr(files[0]).frames.size(), 2u);
}

// A long recording whose next file cannot be made (its folder is gone) stops, and says so as a file
// that could not be made, naming that file.
TEST_F(AlarmRecordTest, ANextFileThatCannotBeMadeIsToldAsACreateNamingIt) {
  tavix::stream::test::RecordingMainWindowPort window;
  app_->lp_MainDialog = &window;
  const std::filesystem::path folder = dir_ / "records";
  std::filesystem::create_directory(folder);
  StartAlarm(folder);
  std::filesystem::rename(folder, dir_ / "moved");
  FeedFrames(0, RECORD_ROLLOVER_FRAMES + 1, 40);
  ASSERT_TRUE(WaitUntil([&] { return alarm().m_fFileOpen.load() == 0; }));
  ListTookTheRecording();
  app_->lp_MainDialog = nullptr;

  const std::string traced = TraceLog();
  const std::string line = "Create record file failed: " + Literal((folder / "").string()) +
                           R"(ALARM_MJPEG_\d{6}T\d{6}_\*{4}(_\d+)?\.lmr: No such file or directory\r\n)";
  EXPECT_TRUE(std::regex_match(traced, std::regex(line))) << traced;
  EXPECT_EQ(window.statusTexts(), std::vector<std::string>{std::string(tavix::res::LoadStringText(4018))});
  const auto messages = sink_->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].msg, WM_RECORD_FAILED);
  EXPECT_EQ(messages[0].wParam, RECORD_CREATE_FAILED_TEXT_ID);
  EXPECT_EQ(messages[0].lParam, RECORD_KIND_ALARM);
  // The first file is whole, and the list names it.
  const auto moved = std::filesystem::directory_iterator(dir_ / "moved");
  ASSERT_NE(moved, std::filesystem::directory_iterator{});
  EXPECT_EQ(ReadLmr(moved->path()).frames.size(), RECORD_ROLLOVER_FRAMES);
  const auto list = AlarmList(dir_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(std::string(list[0].szPath), (folder / moved->path().filename()).string());
}

}  // namespace
