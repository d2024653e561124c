#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "app/session_globals.h"
#include "app/stream_threads.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "settings/temp_folder.h"
#include "settings/trace_log.h"
#include "stream/stream_messages.h"
#include "stream_session_fixture.h"
#include "support/compressed_time.h"
#include "support/devsim_fixture.h"
#include "support/loopback_client.h"

namespace tavix::stream::test {
namespace {

using tavix::app::STREAM_ERR_NO_FRAME;
using tavix::testsupport::Devsim;

constexpr DWORD kUntouchedError = 0xABCD;

// Once the stream is held in the fault that must time out, its waits last a tenth; the
// test then allows 30 s for the loss to be reported.
constexpr double kHeldFaultScale = 0.1;
constexpr std::uint32_t kHeldFaultBoundMs = 300000;

// Points a session's stream at a port as the login leaves it: the server address, the
// port, the model and the header layout.
void PointAt(StreamSessionFixture& session, std::uint16_t port, const char* model, bool newHeader) {
  KernelObject& app = session.app();
  app.CSettingINI.m_strServerName = "127.0.0.1";
  app.CSettingINI.m_wWebPort = port;
  app.str_ProductID = model;
  app.C_RtpHeader.m_fNewHeader = newHeader ? 1 : 0;
}

// Logs in to the simulator as the login worker does and points the stream at it.
bool Connect(StreamSessionFixture& session, const Devsim& devsim, const char* model, bool newHeader,
             int resolution) {
  using namespace tavix::testsupport;
  const std::string id = replyItem(exchange(devsim.port(), "/Login.cgi?Username=admin&Password=admin").body, "Session-ID");
  if (id.empty()) return false;
  exchange(devsim.port(), "/Getdeviceinfo.cgi?Cookie=" + id + "&RES=" + std::to_string(resolution) + "&QUA=0" +
                              (newHeader ? "&NEWHR=1" : ""));
  g_szSessionID = id;
  PointAt(session, devsim.port(), model, newHeader);
  return true;
}

void Start(StreamSessionFixture& session) {
  session.StartCompose();
  session.StartShow();
  session.StartGet();
  tavix::platform::setEvent(session.app().h_StartToGetJpegImageEvent);
}

bool WaitForDrawn(StreamSessionFixture& session, std::size_t count) {
  return session.WaitUntil([&] { return session.drawn().size() >= count; });
}

// `ms` on the platform's scaled clock.
bool WaitForRequest(StreamSessionFixture& session, DWORD code, std::uint32_t ms = 60000) {
  return session.WaitUntil(
      [&] {
        for (DWORD c : session.requests())
          if (c == code) return true;
        return false;
      },
      ms);
}

// The connection and the first `pictures` keep real time; only the fault held after them, which
// must time out, is compressed, so far that a busy machine's pauses in it stay far inside the
// scaled waits. Whether the stream was then reported lost (request 1).
::testing::AssertionResult HeldFaultEndsTheStream(StreamSessionFixture& session, std::size_t pictures) {
  if (!WaitForDrawn(session, pictures)) return ::testing::AssertionFailure() << "fewer than " << pictures << " drawn";
  const tavix::testsupport::CompressedTime held(kHeldFaultScale);
  if (!WaitForRequest(session, 1, kHeldFaultBoundMs)) return ::testing::AssertionFailure() << "no loss reported";
  return ::testing::AssertionSuccess();
}

int Count(const std::vector<DWORD>& requests, DWORD code) {
  return static_cast<int>(std::count(requests.begin(), requests.end(), code));
}

class StreamEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitTraceLog(300, temp_.folder());
    g_dwStreamError = kUntouchedError;
    LocalIpAddress = "127.0.0.1";
    g_szSessionID = "";
  }
  void TearDown() override { CloseTraceLog(); }
  std::string TraceLog() const { return tavix::test::readFile(temp_.path() / "trace.log"); }

  tavix::test::TempFolder temp_;
};

TEST_F(StreamEndToEndTest, PicturesReachThePainterInTheFamilysSize) {
  struct Case {
    const char* model;
    const char* videoMode;
    bool newHeader;
    int resolution;
    WORD width, height;
  };
  const Case cases[] = {
      {"K47R", "ntsc", true, 0, 704, 240}, {"K41R", "ntsc", false, 1, 320, 228}, {"K43R", "pal", true, 0, 640, 276},
      {"P20T", "ntsc", true, 0, 640, 480}, {"H61N", "pal", false, 1, 352, 288},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Devsim devsim({"--model", c.model, "--video-mode", c.videoMode, "--fps", "0"});
    ASSERT_TRUE(devsim.started());
    StreamSessionFixture session;
    ASSERT_TRUE(Connect(session, devsim, c.model, c.newHeader, c.resolution));
    Start(session);
    ASSERT_TRUE(WaitForDrawn(session, 3));
    for (const auto& p : session.drawn()) {
      EXPECT_EQ(p.width, c.width);
      EXPECT_EQ(p.height, c.height);
    }
    EXPECT_GT(session.app().dw_StreamBytes.load(), 0u);
    EXPECT_EQ(session.app().f_StreamAlive.load(), 1);
    // The video request carried the session and the PC's own address.
    const auto video = devsim.requestsTo("/Getvideo.cgi");
    ASSERT_FALSE(video.empty());
    EXPECT_EQ(video[0].param("Cookie").value_or("?"), g_szSessionID.get());
    EXPECT_EQ(video[0].header("Host").value_or("?"), "127.0.0.1");

    // A reset request ends the get thread quietly and is answered.
    tavix::platform::setEvent(session.app().h_NotifyGetJPEGImageThreadResetEvent);
    EXPECT_EQ(tavix::platform::waitOne(session.app().h_FeedBackForNotifyResetEvent, 5000), 0);
    EXPECT_EQ(Count(session.requests(), 1), 0);
    EXPECT_EQ(session.app().f_SessionActive.load(), 0);
    EXPECT_EQ(g_dwStreamError.load(), kUntouchedError);
  }
}

TEST_F(StreamEndToEndTest, AlarmWordsReachTheAlarmInterfaces) {
  Devsim devsim({"--model", "K47R", "--firmware", "1006", "--fps", "0", "--alarm", "0x0004"});
  ASSERT_TRUE(devsim.started());
  // Declared before the session, so they outlive its threads.
  std::vector<std::string> opened;
  std::mutex lock;
  StreamSessionFixture session;
  streamHooks().openAlarmRecord = [&](const std::string& folder) {
    std::lock_guard guard(lock);
    opened.push_back(folder);
  };
  session.app().CSettingINI.m_bAlarmTriggerRecord = 1;
  session.app().CSettingINI.m_strRecordPath = "/records/";
  ASSERT_TRUE(Connect(session, devsim, "K47R", true, 0));
  Start(session);
  ASSERT_TRUE(WaitForDrawn(session, 2));
  EXPECT_EQ(session.app().C_RtpHeader.m_wAlarmData.load(), 0x0004);
  bool started = false;
  for (const auto& m : session.mainWindow().messages())
    started = started || (m.msg == WM_POSTALARMAUDIO && m.lParam == kAlarmAudioStart);
  EXPECT_TRUE(started);
  std::lock_guard guard(lock);
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened[0], "/records/");
}

TEST_F(StreamEndToEndTest, HostileLengthsAndGarbageArePassedOver) {
  for (bool newHeader : {true, false}) {
    Devsim devsim({"--fps", "0", "--fault", "/Getvideo.cgi=garbage@2", "--fault", "/Getvideo.cgi=hostile-length@4"});
    ASSERT_TRUE(devsim.started());
    StreamSessionFixture session;
    ASSERT_TRUE(Connect(session, devsim, "K41R", newHeader, 0));
    Start(session);
    ASSERT_TRUE(WaitForDrawn(session, 6)) << newHeader;
    EXPECT_EQ(Count(session.requests(), 1), 0);
  }
}

TEST_F(StreamEndToEndTest, BytesThatNeverMakeAFrameEndTheStreamAsLost) {
  struct Case {
    const char* fault;
    bool newHeader;
  };
  constexpr Case kCases[] = {
      {"/Getvideo.cgi=flood@3", true},
      {"/Getvideo.cgi=flood@3", false},
      {"/Getvideo.cgi=hostile-trickle@3", true},
      {"/Getvideo.cgi=hostile-trickle@3", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fault);
    g_dwStreamError = kUntouchedError;
    // Paced frames come one by one from the start, then bytes keep coming without a frame.
    Devsim devsim({"--fps", "500", "--fault", c.fault});
    ASSERT_TRUE(devsim.started());
    StreamSessionFixture session;
    ASSERT_TRUE(Connect(session, devsim, "K41R", c.newHeader, 0));
    Start(session);
    // The bytes without a frame come after the two good frames.
    ASSERT_TRUE(HeldFaultEndsTheStream(session, 2));
    EXPECT_EQ(g_dwStreamError.load(), STREAM_ERR_NO_FRAME) << TraceLog();
    EXPECT_NE(TraceLog().find("no frame within the receive time-out\r\n"), std::string::npos);
    EXPECT_EQ(session.app().f_SessionActive.load(), 0);
  }
}

TEST_F(StreamEndToEndTest, FramesThatNeverGiveAPictureEndTheStreamAsLost) {
  // Two pictures, then whole frames that cannot be decoded.
  Devsim devsim({"--fps", "100", "--fault", "/Getvideo.cgi=undecodable@3"});
  ASSERT_TRUE(devsim.started());
  StreamSessionFixture session;
  ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
  Start(session);
  ASSERT_TRUE(HeldFaultEndsTheStream(session, 2));
  EXPECT_EQ(g_dwStreamError.load(), tavix::app::STREAM_ERR_NO_PICTURE) << TraceLog();
  EXPECT_NE(TraceLog().find("no picture within the receive time-out"), std::string::npos) << TraceLog();
  EXPECT_EQ(session.app().f_SessionActive.load(), 0);
  EXPECT_EQ(session.drawn().size(), 2u);
  EXPECT_GT(session.app().dw_FramesUndecodable.load(), 0u);
}

TEST_F(StreamEndToEndTest, ConnectionCutInAFramePostsRequestOne) {
  Devsim devsim({"--fps", "0", "--fault", "/Getvideo.cgi=cut-frame@3"});
  ASSERT_TRUE(devsim.started());
  StreamSessionFixture session;
  ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
  Start(session);
  ASSERT_TRUE(WaitForRequest(session, 1));
  EXPECT_EQ(g_dwStreamError.load(), kUntouchedError);
  EXPECT_NE(TraceLog().find("RtpRecvLength == SOCKET_ERROR\r\n"), std::string::npos) << TraceLog();
  EXPECT_EQ(session.app().f_SessionActive.load(), 1);  // a lost read leaves the flags
  EXPECT_GE(session.drawn().size(), 1u);
}

TEST_F(StreamEndToEndTest, HeadersSplitAcrossReadsAreJoined) {
  // The simulator sends each frame header in pieces of 4 bytes, 5 ms apart.
  Devsim devsim({"--fps", "0", "--fault", "/Getvideo.cgi=split", "--split-size", "4"});
  ASSERT_TRUE(devsim.started());
  StreamSessionFixture session;
  ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
  Start(session);
  ASSERT_TRUE(WaitForDrawn(session, 5));
  for (DWORD code : session.requests()) EXPECT_NE(code, 1u);
  EXPECT_EQ(TraceLog().find("iReceiveLength <= 0"), std::string::npos) << TraceLog();
}

TEST_F(StreamEndToEndTest, HeadersCutAnywhereLoseNoFrame) {
  // Seeded random cuts of 1 to 8 bytes fall on every place of the header in 20 frames,
  // its end and the place just before the extension block among them.
  Devsim devsim({"--fps", "0", "--frames", "20", "--fault", "/Getvideo.cgi=split", "--split-size", "8",
                 "--split-seed", "7"});
  ASSERT_TRUE(devsim.started());
  StreamSessionFixture session;
  ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
  Start(session);
  // The simulator closes the stream after its last frame; the last pictures may still
  // be on their way to the painter when the closed stream is reported.
  ASSERT_TRUE(WaitForRequest(session, 1, TAVIX_TEST_TIMEOUT_MS / 2));
  ASSERT_TRUE(WaitForDrawn(session, 20)) << session.drawn().size() << "\n" << TraceLog();
  EXPECT_EQ(session.drawn().size(), 20u) << TraceLog();
}

TEST_F(StreamEndToEndTest, RefusedConnectionIsAConnectFailure) {
  StreamSessionFixture session;
  PointAt(session, tavix::testsupport::closedLoopbackPort(), "K41R", true);
  Start(session);
  ASSERT_TRUE(WaitForRequest(session, 1));
  EXPECT_EQ(g_dwStreamError.load(), STREAM_ERR_CONNECT);
  EXPECT_NE(TraceLog().find("Got start event\r\nsClient.Connect failed\r\n"), std::string::npos) << TraceLog();
  EXPECT_EQ(session.app().f_SessionActive.load(), 0);
}

TEST_F(StreamEndToEndTest, HostNameInsteadOfAnAddressIsAConnectFailure) {
  StreamSessionFixture session;
  PointAt(session, 80, "K41R", true);
  session.app().CSettingINI.m_strServerName = "device.example";
  Start(session);
  ASSERT_TRUE(WaitForRequest(session, 1));
  EXPECT_EQ(g_dwStreamError.load(), STREAM_ERR_CONNECT);
}

TEST_F(StreamEndToEndTest, AnAddressReadAsAnotherNumberIsAConnectFailure) {
  // Each is 127.0.0.8 to the system, where the simulator also listens.
  for (const char* text : {"127.0.0.010", "0177.0.0.8", "2130706440"}) {
    SCOPED_TRACE(text);
    Devsim devsim({"--also-listen", "127.0.0.8"});
    ASSERT_TRUE(devsim.started());
    StreamSessionFixture session;
    ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
    session.app().CSettingINI.m_strServerName = text;
    Start(session);
    ASSERT_TRUE(WaitForRequest(session, 1));
    EXPECT_EQ(g_dwStreamError.load(), STREAM_ERR_CONNECT);
    EXPECT_TRUE(devsim.requestsTo("/Getvideo.cgi").empty());
  }
}

TEST_F(StreamEndToEndTest, NoFreeSocketBufferForTenSecondsDropsTheStream) {
  // Frames paced by the simulator come one by one from the start (at full speed it first
  // encodes a cycle of pictures, longer than a scaled receive time-out).
  Devsim devsim({"--fps", "500"});
  ASSERT_TRUE(devsim.started());
  StreamSessionFixture session;
  session.HoldDraws();  // the painter never finishes: the pipeline backs up
  ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
  Start(session);
  // The painter holds the first picture. The free-buffer wait (10 s) then lasts 1 s and the receive
  // time-out (20 s) 2 s, room enough for a simulator slowed by a busy machine to send the frames
  // that fill the pipeline.
  ASSERT_TRUE(HeldFaultEndsTheStream(session, 1));
  EXPECT_EQ(g_dwStreamError.load(), STREAM_ERR_TIMEOUT) << TraceLog();
  EXPECT_NE(TraceLog().find("dwResult == WAIT_TIMEOUT Get_Image_TimeOut_Message\r\n"), std::string::npos);
  EXPECT_EQ(session.app().f_SessionActive.load(), 0);
}

TEST_F(StreamEndToEndTest, SessionEndDuringTheWaitIsReported) {
  Devsim devsim({"--fps", "0"});
  ASSERT_TRUE(devsim.started());
  StreamSessionFixture session;
  session.HoldDraws();
  ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
  Start(session);
  ASSERT_TRUE(WaitForDrawn(session, 1));
  // The compose thread would end too on this event; here only the get thread sees it.
  tavix::platform::setEvent(session.app().h_EndofGetJpegImageEvent);
  ASSERT_TRUE(WaitForRequest(session, 1));
  EXPECT_EQ(g_dwStreamError.load(), STREAM_ERR_END);
  EXPECT_NE(TraceLog().find("dwResult == (WAIT_OBJECT_0 + 1) Get_Image_TimeOut_Message\r\n"), std::string::npos);
}

TEST_F(StreamEndToEndTest, AResetEndsTheStreamQuietlyWhereverTheGetThreadWaits) {
  struct Case {
    const char* state;
    const char* fault;
    bool holdDraws;
    bool startFirst;  // false: the reset comes while the thread waits for its start
    std::size_t drawnBefore;
  };
  const Case cases[] = {
      {"stalled in the middle of a frame", "/Getvideo.cgi=stall-in-frame@3", false, true, 2},
      {"stalled between frames", "/Getvideo.cgi=stall@3", false, true, 2},
      {"waiting for a free buffer", nullptr, true, true, 1},
      {"waiting for the start, as in a re-login's pause", nullptr, false, false, 0},
  };
  using namespace tavix::platform;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    g_dwStreamError = kUntouchedError;
    std::vector<std::string> args = {"--fps", "0", "--stall-ms", "600000"};
    if (c.fault) args.insert(args.end(), {"--fault", c.fault});
    Devsim devsim(args);
    ASSERT_TRUE(devsim.started());
    StreamSessionFixture session;
    if (c.holdDraws) session.HoldDraws();
    ASSERT_TRUE(Connect(session, devsim, "K41R", true, 0));
    KernelObject& app = session.app();
    session.StartCompose();
    session.StartShow();
    session.StartGet();
    if (c.startFirst) setEvent(app.h_StartToGetJpegImageEvent);
    ASSERT_TRUE(WaitForDrawn(session, c.drawnBefore));

    // As the session's teardown: the reset first, then the end events.
    setEvent(app.h_NotifyGetJPEGImageThreadResetEvent);
    setEvent(app.h_EndofShowImageEvent);
    setEvent(app.h_EndofGetJpegImageEvent);
    // A re-login that got through its pause signals the start after the disconnect.
    if (!c.startFirst) setEvent(app.h_StartToGetJpegImageEvent);

    // The answer, or what the thread does instead: a loss reported or a picture drawn.
    bool answered = false;
    ASSERT_TRUE(session.WaitUntil(
        [&] {
          answered = answered || waitOne(app.h_FeedBackForNotifyResetEvent, 0) == 0;
          return answered || Count(session.requests(), 1) > 0 || session.drawn().size() > c.drawnBefore;
        },
        60000));
    EXPECT_TRUE(answered) << TraceLog();
    EXPECT_EQ(Count(session.requests(), 1), 0);
    EXPECT_EQ(app.f_StreamReceiving.load(), 0);
    EXPECT_EQ(g_dwStreamError.load(), kUntouchedError);
    if (!c.startFirst) {
      EXPECT_TRUE(devsim.requestsTo("/Getvideo.cgi").empty());
    }
  }
}

TEST_F(StreamEndToEndTest, LayoutAndDeviceTimeAreReadWhileTheStreamWritesThem) {
  Devsim devsim({"--model", "K47R", "--fps", "0"});
  ASSERT_TRUE(devsim.started());
  StreamSessionFixture session;
  KernelObject& app = session.app();
  ASSERT_TRUE(Connect(session, devsim, "K47R", true, 0));
  app.CSettingINI.m_dwImageResolution = 1;
  app.C_ViewMode.ResetForFamily();
  ASSERT_EQ(app.w_LayoutIndex.load(), 7);
  Start(session);
  // Read here while the compose thread moves the layout to the pictures' size and the
  // header parser writes the device's time, as the painter reads them.
  std::set<WORD> layouts;
  SYSTEMTIME time{};
  ASSERT_TRUE(session.WaitUntil([&] {
    layouts.insert(app.w_LayoutIndex.load());
    time = app.st_DeviceTime.get();
    return session.drawn().size() >= 5 && time.wYear != 0 && app.w_LayoutIndex.load() == 6;
  }));
  for (const WORD layout : layouts) EXPECT_TRUE(layout == 6 || layout == 7) << layout;
  EXPECT_GE(time.wMonth, 1);
  EXPECT_LE(time.wMonth, 12);
  EXPECT_GE(time.wDay, 1);
  EXPECT_LE(time.wDay, 31);
  EXPECT_LE(time.wSecond, 59);
}

}  // namespace
}  // namespace tavix::stream::test
