#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/frame_dispatch.h"
#include "app/record_status.h"
#include "app/session_globals.h"
#include "platform/folders.h"
#include "platform/local_time.h"
#include "platform/sync.h"
#include "res/string_table.h"
#include "settings/system_config.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "stream/lmr_reader.h"
#include "stream_session_fixture.h"
#include "support/devsim_fixture.h"
#include "support/loopback_client.h"

using tavix::app::InstallRecorderStreamHooks;
using tavix::ptz::SLAVE_KIND2;
using tavix::ptz::SLAVE_KIND4;
using tavix::ptz::SLAVE_VALID;
using tavix::settings::AlarmDBFileHeader;

namespace tavix::stream::test {
namespace {

namespace tp = tavix::platform;
using tavix::testsupport::Devsim;

// One frame as the compose thread handed it to the recorders, and whether the alarm
// recorder was recording just before.
struct HandedFrame {
  std::vector<BYTE> bytes;
  DWORD timeStamp = 0;
  bool noPicture = false;
  bool recording = false;
};

std::vector<AlarmDBRecord> RecordedAlarmList(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<AlarmDBRecord> records;
  if (b.size() < sizeof(AlarmDBFileHeader)) return records;
  AlarmDBFileHeader h;
  std::memcpy(&h, b.data(), sizeof h);
  EXPECT_EQ(h.wMagic, ALARMDB_MAGIC);
  EXPECT_EQ(b.size(), sizeof h + std::size_t{h.wCount} * sizeof(AlarmDBRecord));
  records.resize(std::min<std::size_t>(h.wCount, (b.size() - sizeof h) / sizeof(AlarmDBRecord)));
  std::memcpy(records.data(), b.data() + sizeof h, records.size() * sizeof(AlarmDBRecord));
  return records;
}

// A local time to the second, in an order that compares.
auto Seconds(const SYSTEMTIME& t) { return std::tie(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond); }

// A stream session whose compose thread hands its frames to the real pre-alarm ring and
// recorders, with the alarm recorder's thread running and the files in a folder of their
// own. The frames handed over are kept to compare with what the file holds.
class AlarmRecordingEndToEndTest : public ::testing::Test {
 protected:
  ~AlarmRecordingEndToEndTest() override { tp::setProgramFolder(savedProgramFolder_); }

  void SetUp() override {
    tp::setProgramFolder(temp_.path());
    InitTraceLog(300, temp_.folder());
    LocalIpAddress = "127.0.0.1";
    session_ = std::make_unique<StreamSessionFixture>();
    KernelObject& app = session_->app();
    ASSERT_EQ(app.C_FrameRing.Allocate(), 1);
    ASSERT_EQ(app.C_AlarmRecord.CreateResource(), 1);
    ASSERT_EQ(app.C_UserRecord.CreateResource(), 1);
    ASSERT_EQ(app.C_SchRecord.CreateResource(), 1);
    ASSERT_EQ(app.C_AlarmRecord.AllocateBuffer(), 1);
    ASSERT_EQ(app.C_UserRecord.AllocateBuffer(), 1);
    ASSERT_EQ(app.C_SchRecord.AllocateBuffer(), 1);
    ASSERT_EQ(app.C_AlarmRecord.CreateThread(app.C_FrameRing, app.h_EndofGetJpegImageEvent, 0), 1);
    app.CSettingINI.m_strRecordPath = temp_.folder();

    StreamHooks& hooks = streamHooks();
    InstallRecorderStreamHooks(hooks);
    auto dispatch = hooks.dispatchFrameToRecorders;
    hooks.dispatchFrameToRecorders = [this, dispatch](const BYTE* frame, DWORD length, DWORD timeStamp, BOOL noPicture) {
      {
        std::lock_guard guard(lock_);
        handed_.push_back({std::vector<BYTE>(frame, frame + length), timeStamp, noPicture != 0,
                           session_->app().C_AlarmRecord.m_fRecording.load() != 0});
      }
      dispatch(frame, length, timeStamp, noPicture);
    };
    auto open = hooks.openAlarmRecord;
    hooks.openAlarmRecord = [this, open](const std::string& folder) {
      ++openCalls_;
      open(folder);
    };
    auto notAsked = hooks.alarmRecordNotAsked;
    hooks.alarmRecordNotAsked = [this, notAsked] {
      notAsked();
      ++notAskedCalls_;
    };
  }

  void TearDown() override {
    if (session_) {
      KernelObject& app = session_->app();
      session_->EndSession();
      app.C_AlarmRecord.EndThread();
      g_AlarmDB.AlarmDB_EndWriter();
      app.C_AlarmRecord.CloseResource();
      app.C_UserRecord.CloseResource();
      app.C_SchRecord.CloseResource();
      app.C_AlarmRecord.m_File.Close();
      session_.reset();
    }
    CloseTraceLog();
  }

  // Logs in as the login worker does and starts the get, compose and show threads.
  bool Start(const Devsim& devsim, const char* model) {
    using namespace tavix::testsupport;
    const std::string id =
        replyItem(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").body, "Session-ID");
    if (id.empty()) return false;
    exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + id + "&RES=0&QUA=0&NEWHR=1");
    g_szSessionID = id;
    KernelObject& app = session_->app();
    app.CSettingINI.m_strServerName = "127.0.0.1";
    app.CSettingINI.m_wWebPort = devsim.port();
    app.str_ProductID = model;
    app.C_RtpHeader.m_fNewHeader = 1;
    session_->StartCompose();
    session_->StartShow();
    session_->StartGet();
    tp::setEvent(app.h_StartToGetJpegImageEvent);
    return true;
  }

  std::vector<HandedFrame> handed() {
    std::lock_guard guard(lock_);
    return handed_;
  }
  std::size_t handedCount() {
    std::lock_guard guard(lock_);
    return handed_.size();
  }
  std::size_t handedWhileRecording() {
    std::lock_guard guard(lock_);
    return static_cast<std::size_t>(
        std::count_if(handed_.begin(), handed_.end(), [](const HandedFrame& f) { return f.recording; }));
  }

  // Raises the alarm word until `frames` more frames went to a recording, then clears
  // it and waits until the recorder has closed the file.
  void RaiseAlarm(const Devsim& devsim, std::size_t frames) {
    const std::size_t before = handedWhileRecording();
    devsim.setControl("set alarm=0x0004\n");
    ASSERT_TRUE(session_->WaitUntil([&] { return handedWhileRecording() >= before + frames; }));
    EXPECT_EQ(session_->app().C_AlarmRecord.m_fFileOpen.load(), 1);
    devsim.setControl("set alarm=none\n");
    ASSERT_TRUE(session_->WaitUntil([&] { return session_->app().C_AlarmRecord.m_fFileOpen.load() == 0; }));
  }

  // Where the file's frames start among the frames handed over; they must be one
  // unbroken run of them, numbered from 1 on. The simulator stamps each frame with its
  // number, so a stamp names one frame alone. A frame without a picture keeps no bytes.
  std::size_t RunStart(const LmrFile& lmr) {
    const auto frames = handed();
    EXPECT_FALSE(lmr.frames.empty());
    if (lmr.frames.empty()) return 0;
    const auto named = [&](const HandedFrame& f) { return f.timeStamp == lmr.frames[0].timeStamp; };
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), named), 1);
    const auto first = std::find_if(frames.begin(), frames.end(), named);
    EXPECT_NE(first, frames.end());
    const std::size_t start = static_cast<std::size_t>(first - frames.begin());
    EXPECT_LE(start + lmr.frames.size(), frames.size());
    for (std::size_t k = 0; k < lmr.frames.size() && start + k < frames.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(lmr.frames[k].sequence, k + 1);
      EXPECT_EQ(lmr.frames[k].timeStamp, frames[start + k].timeStamp);
      EXPECT_EQ(lmr.frames[k].noPicture, frames[start + k].noPicture);
      EXPECT_EQ(lmr.frames[k].bytes, frames[start + k].noPicture ? std::vector<BYTE>{} : frames[start + k].bytes);
    }
    return start;
  }

  std::vector<std::filesystem::path> RecordFiles() const {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(temp_.path()))
      if (e.path().extension() == ".lmr") files.push_back(e.path());
    return files;
  }

  std::filesystem::path AlarmDataFile() const { return temp_.path() / "AlarmData.dat"; }
  std::string TraceLog() const { return tavix::test::readFile(temp_.path() / "trace.log"); }

  const std::filesystem::path savedProgramFolder_ = tp::programFolder();
  tavix::test::TempFolder temp_;
  std::unique_ptr<StreamSessionFixture> session_;
  std::mutex lock_;
  std::vector<HandedFrame> handed_;
  std::atomic<int> openCalls_{0};
  std::atomic<int> notAskedCalls_{0};
  // Outlives the session's threads, which TearDown ends.
  RecordingMainWindowPort window_;
};

TEST_F(AlarmRecordingEndToEndTest, AlarmWordsRecordThePreAlarmFramesAndTheAlarm) {
  // Paced, so the alarm lasts a handful of frames and not thousands.
  Devsim devsim({"--model", "K47R", "--firmware", "1006", "--fps", "100", "--numbered-stamps"});
  ASSERT_TRUE(devsim.started());
  KernelObject& app = session_->app();
  app.CSettingINI.m_bAlarmTriggerRecord = 1;
  ASSERT_TRUE(Start(devsim, "K47R"));

  // More frames than the ring holds, so it has wrapped before the alarm.
  ASSERT_TRUE(session_->WaitUntil([&] { return handedCount() >= PREALARM_SLOTS + 10; }));
  EXPECT_EQ(openCalls_.load(), 0);
  EXPECT_TRUE(RecordFiles().empty());

  const SYSTEMTIME before = tp::localTime();
  RaiseAlarm(devsim, 5);
  const SYSTEMTIME after = tp::localTime();
  ASSERT_TRUE(session_->WaitUntil([&] { return RecordedAlarmList(AlarmDataFile()).size() == 1; }));
  const std::size_t afterStop = handedCount();
  ASSERT_TRUE(session_->WaitUntil([&] { return handedCount() >= afterStop + 5; }));
  EXPECT_EQ(openCalls_.load(), 1);

  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  const LmrFile lmr = ReadLmr(files[0]);
  ASSERT_EQ(lmr.error, "");
  EXPECT_EQ(lmr.header.bKind, RECORD_KIND_ALARM);
  ASSERT_GT(lmr.frames.size(), std::size_t{PREALARM_SLOTS});

  const std::size_t start = RunStart(lmr);
  const auto frames = handed();
  for (std::size_t k = 0; k < lmr.frames.size() && start + k < frames.size(); ++k) {
    SCOPED_TRACE(k);
    const LmrFrame& written = lmr.frames[k];
    EXPECT_EQ(written.width, 704);
    EXPECT_EQ(written.height, 240);
    EXPECT_FALSE(written.noPicture);
    // The ring's frames came before the recording; the newest of them may be the frame
    // whose hand-over started it. Everything after the ring was handed over while recording.
    if (k + 1 < PREALARM_SLOTS) {
      EXPECT_FALSE(frames[start + k].recording);
    } else if (k >= PREALARM_SLOTS) {
      EXPECT_TRUE(frames[start + k].recording);
    }
  }
  // The reader has matched every index entry with its frame's offset.
  EXPECT_EQ(lmr.index.size(), lmr.frames.size());

  const auto list = RecordedAlarmList(AlarmDataFile());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::path(list[0].szPath), files[0])) << list[0].szPath;
  EXPECT_EQ(list[0].dwFrames, lmr.frames.size());
  EXPECT_EQ(std::string(list[0].szSource), "127.0.0.1");
  // The start is the local time of the recording's first frame.
  EXPECT_LE(Seconds(before), Seconds(list[0].stStartTime));
  EXPECT_LE(Seconds(list[0].stStartTime), Seconds(after));
}

TEST_F(AlarmRecordingEndToEndTest, EachAlarmGetsAFileAndARecordOfItsOwn) {
  Devsim devsim({"--model", "K47R", "--firmware", "1006", "--fps", "100", "--numbered-stamps"});
  ASSERT_TRUE(devsim.started());
  session_->app().CSettingINI.m_bAlarmTriggerRecord = 1;
  ASSERT_TRUE(Start(devsim, "K47R"));
  ASSERT_TRUE(session_->WaitUntil([&] { return handedCount() >= PREALARM_SLOTS + 5; }));
  RaiseAlarm(devsim, 3);
  const std::size_t between = handedCount();
  ASSERT_TRUE(session_->WaitUntil([&] { return handedCount() >= between + 3; }));
  RaiseAlarm(devsim, 3);
  ASSERT_TRUE(session_->WaitUntil([&] { return RecordedAlarmList(AlarmDataFile()).size() == 2; }));
  EXPECT_EQ(openCalls_.load(), 2);

  // Both may start within one second: the second then takes a numbered name.
  const auto list = RecordedAlarmList(AlarmDataFile());
  ASSERT_EQ(list.size(), 2u);
  ASSERT_EQ(RecordFiles().size(), 2u);
  std::size_t previousStart = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(list[i].szPath);
    const LmrFile lmr = ReadLmr(list[i].szPath);
    ASSERT_EQ(lmr.error, "");
    EXPECT_EQ(list[i].dwFrames, lmr.frames.size());
    // Each starts with a full ring: the second one's holds the first alarm's last frames.
    EXPECT_GT(lmr.frames.size(), std::size_t{PREALARM_SLOTS});
    const std::size_t start = RunStart(lmr);
    if (i > 0) {
      EXPECT_GT(start, previousStart);
    }
    previousStart = start;
  }
  EXPECT_NE(std::string(list[0].szPath), std::string(list[1].szPath));
}

TEST_F(AlarmRecordingEndToEndTest, FramesWithoutAPictureAreRecordedWithoutBytes) {
  // The compose buffer still holds the previous picture when a frame has none.
  Devsim devsim(
      {"--model", "K47R", "--firmware", "1006", "--fps", "100", "--numbered-stamps", "--no-picture-every", "3"});
  ASSERT_TRUE(devsim.started());
  session_->app().CSettingINI.m_bAlarmTriggerRecord = 1;
  ASSERT_TRUE(Start(devsim, "K47R"));
  ASSERT_TRUE(session_->WaitUntil([&] { return handedCount() >= PREALARM_SLOTS + 5; }));
  RaiseAlarm(devsim, 6);
  ASSERT_TRUE(session_->WaitUntil([&] { return RecordedAlarmList(AlarmDataFile()).size() == 1; }));

  const auto files = RecordFiles();
  ASSERT_EQ(files.size(), 1u);
  const LmrFile lmr = ReadLmr(files[0]);
  ASSERT_EQ(lmr.error, "");
  const auto without = std::count_if(lmr.frames.begin(), lmr.frames.end(), [](const LmrFrame& f) { return f.noPicture; });
  EXPECT_GE(without, 6);
  EXPECT_LT(static_cast<std::size_t>(without), lmr.frames.size());
  RunStart(lmr);
}

// An alarm into a folder where no file can be made: every frame header of the alarm tries again,
// and the status line and trace.log say once per alarm that the file could not be made, naming it.
TEST_F(AlarmRecordingEndToEndTest, AnAlarmIntoAnUnusableFolderSaysSoOncePerAlarm) {
  Devsim devsim({"--model", "K47R", "--firmware", "1006", "--fps", "100"});
  ASSERT_TRUE(devsim.started());
  KernelObject& app = session_->app();
  app.CSettingINI.m_bAlarmTriggerRecord = 1;
  const std::string folder = temp_.folder() + "missing";
  app.CSettingINI.m_strRecordPath = folder;
  app.lp_MainDialog = &window_;
  ASSERT_TRUE(Start(devsim, "K47R"));
  ASSERT_TRUE(session_->WaitUntil([&] { return handedCount() >= 5; }));

  const std::string told(tavix::res::LoadStringText(tavix::app::RECORD_CREATE_FAILED_TEXT_ID));
  const auto toldCount = [&] {
    const auto texts = window_.statusTexts();
    return std::count(texts.begin(), texts.end(), told);
  };
  constexpr int kTriesPerAlarm = 10;
  for (int alarm = 1; alarm <= 2; ++alarm) {
    SCOPED_TRACE(alarm);
    const int before = openCalls_.load();
    devsim.setControl("set alarm=0x0004\n");
    ASSERT_TRUE(session_->WaitUntil([&] { return openCalls_.load() >= before + kTriesPerAlarm; }));
    EXPECT_EQ(toldCount(), alarm);
    // A header without the alarm word ends the alarm.
    const int over = notAskedCalls_.load();
    devsim.setControl("set alarm=none\n");
    ASSERT_TRUE(session_->WaitUntil([&] { return notAskedCalls_.load() > over; }));
  }
  EXPECT_TRUE(RecordFiles().empty());
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(app.C_AlarmRecord.m_fFileOpen.load(), 0);

  const std::string traced = TraceLog();
  const std::string head = "Create record file failed: " + folder + "/ALARM_MJPEG_";
  std::size_t lines = 0;
  for (std::size_t at = traced.find(head); at != std::string::npos; at = traced.find(head, at + 1)) {
    ++lines;
    const std::string line = traced.substr(at + head.size(), traced.find("\r\n", at) - at - head.size());
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{6}T\d{6}_\*{4}\.lmr: No such file or directory)"))) << line;
  }
  EXPECT_EQ(lines, 2u) << traced;
  // trace.log is plain text: the session's characters of the name do not reach it.
  EXPECT_EQ(traced.find("_" + g_szSessionID.get().substr(0, 4) + ".lmr"), std::string::npos) << traced;
}

// Alarm words from the first frame on; only an open gate lets them start a recording.
TEST_F(AlarmRecordingEndToEndTest, TheGateDecidesWhetherAlarmWordsRecord) {
  struct Case {
    const char* name;
    const char* model;
    BYTE triggerRecord;
    int peripheralType;  // 0: no peripheral
    WORD peripheralKind;
    bool records;
  };
  const Case cases[] = {
      {"K47R with alarm recording off", "K47R", 0, 0, 0, false},
      {"H61N with alarm recording off", "H61N", 0, 0, 0, false},
      {"K41R without a peripheral", "K41R", 1, 0, 0, false},
      {"K41R with a peripheral of another type", "K41R", 1, 5, SLAVE_KIND2, false},
      {"K41R with a type 19 device not from the R.E.T.R. list", "K41R", 1, 19, SLAVE_KIND4, false},
      {"K41R with a type 19 peripheral, recording off", "K41R", 0, 19, SLAVE_KIND2, false},
      {"K41R with a type 19 peripheral", "K41R", 1, 19, SLAVE_KIND2, true},
      {"K41R with a type 22 peripheral", "K41R", 1, 22, SLAVE_KIND2, true},
      {"K43R with a type 23 peripheral", "K43R", 1, 23, SLAVE_KIND2, true},
      {"K47R", "K47R", 1, 0, 0, true},
      {"H63N", "H63N", 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    handed_.clear();
    openCalls_ = 0;
    for (const auto& f : RecordFiles()) std::filesystem::remove(f);
    std::filesystem::remove(AlarmDataFile());
    SetUp();
    Devsim devsim({"--model", c.model, "--fps", "100", "--alarm", "0x0004"});
    ASSERT_TRUE(devsim.started());
    KernelObject& app = session_->app();
    app.CSettingINI.m_bAlarmTriggerRecord = c.triggerRecord;
    if (c.peripheralType != 0)
      app.C_ControlD.Add(9600, 1, static_cast<BYTE>(c.peripheralType), SLAVE_VALID | c.peripheralKind);
    ASSERT_TRUE(Start(devsim, c.model));

    // The alarm word arrived and enough frames followed for a recording to have begun.
    ASSERT_TRUE(session_->WaitUntil([&] { return handedCount() >= 15; }));
    EXPECT_EQ(app.C_RtpHeader.m_wAlarmData.load(), 0x0004);
    if (c.records) {
      // Each of the recording cases may wait this long, all inside the test's time-out.
      EXPECT_TRUE(session_->WaitUntil([&] { return handedWhileRecording() >= 3; }, TAVIX_TEST_TIMEOUT_MS / 10));
      EXPECT_EQ(RecordFiles().size(), 1u);
    } else {
      EXPECT_EQ(openCalls_.load(), 0);
      EXPECT_EQ(handedWhileRecording(), 0u);
      EXPECT_EQ(app.C_AlarmRecord.m_fFileOpen.load(), 0);
      EXPECT_TRUE(RecordFiles().empty());
    }
  }
}

}  // namespace
}  // namespace tavix::stream::test
