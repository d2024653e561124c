/*
 * Feeds frames through the compose and show threads of a stream session fixture. It checks what
 * reaches the painter (drawn) and the recorders (recorded), the channel list, and the shared app's
 * counters and layout fields. Each frame is a JPEG, or no data, with a SocketFrameInfo giving its
 * length, time stamp, shown channel and no-picture flags. Compose starts first, then show, then
 * h_StartToShowImageEvent is set, all before any frame is put. Results are awaited with WaitUntil,
 * since the threads run on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/stream_threads.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "stream/multimedia_timer.h"
#include "stream_session_fixture.h"

namespace tavix::stream::test {
namespace {

// Only length, time stamp and shown channel are set; the other fields stay as SocketFrameInfo
// initializes them.
SocketFrameInfo FrameInfo(std::size_t length, DWORD timeStamp, BYTE shownChannel = 0) {
  SocketFrameInfo info;
  info.dwFrameLength = static_cast<DWORD>(length);
  info.dwTimeStamp = timeStamp;
  info.bShowChannel = shownChannel;
  return info;
}

class ComposeShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.app().str_ProductID = "K47R";
    session.StartCompose();
    session.StartShow();
    tavix::platform::setEvent(session.app().h_StartToShowImageEvent);
  }
  // True once at least count pictures have been drawn, as WaitUntil reports.
  bool WaitForDrawn(std::size_t count) {
    return session.WaitUntil([&] { return session.drawn().size() >= count; });
  }
  StreamSessionFixture session;
};

TEST_F(ComposeShowTest, DecodedPicturesReachThePainterTheRecordersAndTheViewMode) {
  // Resolution 1 with a view-mode reset puts the layout at 7; after frames from channels 3 and 4
  // the layout is 6 and the view mode 0.
  session.app().CSettingINI.m_dwImageResolution = 1;
  session.app().C_ViewMode.ResetForFamily();
  ASSERT_EQ(session.app().w_LayoutIndex, 7);
  const auto jpeg = EncodeTestJpeg(704, 240);
  ASSERT_TRUE(session.PutFrame(jpeg, FrameInfo(jpeg.size(), 1000, 3)));
  ASSERT_TRUE(session.PutFrame(jpeg, FrameInfo(jpeg.size(), 1040, 4)));
  ASSERT_TRUE(WaitForDrawn(2));
  const auto drawn = session.drawn();
  EXPECT_EQ(drawn[0].width, 704);
  EXPECT_EQ(drawn[0].height, 240);
  EXPECT_EQ(drawn[0].noPicture, 0);
  EXPECT_EQ(drawn[0].interval, 0u);   // the first frame
  EXPECT_EQ(drawn[1].interval, 40u);  // the time-stamp difference
  const auto want = TestPicture(704, 240);
  // JPEG is lossy, so a pixel counts as different only if it is off by more than 12, and fewer
  // than one in a hundred may be.
  long differ = 0;
  for (std::size_t i = 0; i < want.size(); ++i) differ += std::abs(want[i] - drawn[1].pixels[i]) > 12;
  EXPECT_LT(differ, static_cast<long>(want.size() / 100));
  ASSERT_TRUE(session.WaitUntil([&] { return session.recorded().size() >= 2; }));
  EXPECT_EQ(session.recorded()[0].length, jpeg.size());
  EXPECT_EQ(session.recorded()[1].timeStamp, 1040u);
  EXPECT_EQ(session.currentChannels(), (std::vector<int>{3, 4}));
  EXPECT_EQ(session.app().b_ViewMode, 0);
  EXPECT_EQ(session.app().w_LayoutIndex, 6);
  EXPECT_EQ(session.app().dw_FramesShown.load(), 2u);
  for (DWORD code : session.requests()) EXPECT_EQ(code, 2u);
}

TEST_F(ComposeShowTest, FailedPictureChangesNothingShownAndIsCounted) {
  const auto good = EncodeTestJpeg(352, 240);
  auto cut = good;
  // Cut to three quarters of its bytes, so the decode cannot finish.
  cut.resize(good.size() * 3 / 4);
  const auto huge = EncodeTestJpeg(1024, 600);     // larger than its slot
  const auto undrawable = EncodeTestJpeg(1024, 512);  // fits its slot, not the doubled draw
  ASSERT_TRUE(session.PutFrame(good, FrameInfo(good.size(), 400, 2)));
  ASSERT_TRUE(WaitForDrawn(1));
  const WORD layout = session.app().w_LayoutIndex.load();
  for (const std::vector<BYTE>* jpeg : std::initializer_list<const std::vector<BYTE>*>{&cut, &huge, &undrawable})
    ASSERT_TRUE(session.PutFrame(*jpeg, FrameInfo(jpeg->size(), 500, 1)));
  // Waits for the count rather than for a draw, since failed frames draw nothing.
  ASSERT_TRUE(session.WaitUntil([&] { return session.app().dw_FramesUndecodable.load() == 3; }));
  // Neither their size nor their channel reached the window.
  EXPECT_EQ(session.app().w_ImageWidth, 352);
  EXPECT_EQ(session.app().w_LayoutIndex.load(), layout);
  EXPECT_EQ(session.currentChannels(), (std::vector<int>{2}));
  // Only the first good frame made a picture.
  EXPECT_EQ(session.app().dw_PicturesMade.load(), 1u);

  ASSERT_TRUE(session.PutFrame(good, FrameInfo(good.size(), 600, 2)));
  ASSERT_TRUE(WaitForDrawn(2));
  EXPECT_EQ(session.drawn().size(), 2u);
  EXPECT_EQ(session.drawn()[1].width, 352);
  ASSERT_TRUE(session.WaitUntil([&] { return session.recorded().size() >= 2; }));
  // Exactly two are recorded: the failed frames were not recorded, and the frame at 600 was.
  EXPECT_EQ(session.recorded().size(), 2u);
  EXPECT_EQ(session.recorded()[1].timeStamp, 600u);
}

TEST_F(ComposeShowTest, IntervalIsZeroAfterAFrameWithoutTimeStamp) {
  const auto jpeg = EncodeTestJpeg(64, 48);
  // Trace of the intervals: the first frame gives 0, and 1000 then 0 gives 1000. 0 then 500 gives
  // 0, because the previous frame had no stamp. 500 then 300 gives 200, so a backward step counts
  // by its size.
  const DWORD stamps[] = {1000, 0, 500, 300};
  for (DWORD t : stamps) ASSERT_TRUE(session.PutFrame(jpeg, FrameInfo(jpeg.size(), t)));
  ASSERT_TRUE(WaitForDrawn(4));
  std::vector<DWORD> intervals;
  for (const auto& p : session.drawn()) intervals.push_back(p.interval);
  EXPECT_EQ(intervals, (std::vector<DWORD>{0, 1000, 0, 200}));
}

TEST(ComposeShowPaced, ARunningPacerHoldsPicturesForTheirInterval) {
  // This case has its own session, so the pacer can be enabled and started for P20T before the
  // threads start.
  StreamSessionFixture session;
  session.app().str_ProductID = "P20T";
  CMultimediaTimer& pacer = session.app().C_MultimediaTimer;
  pacer.Init();
  pacer.m_fEnabled = 1;
  pacer.Start("P20T");
  session.StartCompose();
  session.StartShow();
  tavix::platform::setEvent(session.app().h_StartToShowImageEvent);
  const auto jpeg = EncodeTestJpeg(64, 48);
  // 150 ms apart: held that long after the first was shown, which is after it was put.
  // A minute apart (200 ms or more): shown without a hold, so well before the minute.
  // Only lower bounds and a generous ceiling: a slow painter can delay any draw.
  const std::uint64_t putAtMs = tavix::platform::steadyMs();
  for (DWORD t : {1000u, 1150u, 61150u}) ASSERT_TRUE(session.PutFrame(jpeg, FrameInfo(jpeg.size(), t)));
  ASSERT_TRUE(session.WaitUntil([&] { return session.drawn().size() >= 3; }));
  const auto drawn = session.drawn();
  EXPECT_GE(drawn[1].atMs - putAtMs, 150u);
  EXPECT_LT(drawn[2].atMs - drawn[1].atMs, 10000u);
  // The threads end before the pacer stops.
  session.EndSession();
  pacer.Stop();
}

TEST_F(ComposeShowTest, UnreadableJpegKeepsTheLastPictureSize) {
  const auto good = EncodeTestJpeg(352, 240);
  ASSERT_TRUE(session.PutFrame(good, FrameInfo(good.size(), 100, 1)));
  ASSERT_TRUE(WaitForDrawn(1));
  // Bytes that are no JPEG at all are counted as undecodable; the channel list, the size and the
  // drawn count stay as the good frame left them.
  const std::vector<BYTE> garbage(300, 0x41);
  ASSERT_TRUE(session.PutFrame(garbage, FrameInfo(garbage.size(), 140, 2)));
  ASSERT_TRUE(session.WaitUntil([&] { return session.app().dw_FramesUndecodable.load() == 1; }));
  EXPECT_EQ(session.currentChannels(), (std::vector<int>{1}));
  EXPECT_EQ(session.app().w_ImageWidth, 352);
  EXPECT_EQ(session.app().w_ImageHeight, 240);
  EXPECT_EQ(session.drawn().size(), 1u);
}

TEST_F(ComposeShowTest, NoPictureFrameIsABlackPictureOfTheStandardsSize) {
  struct Case {
    BYTE videoMode;
    BYTE sizeFlag;
    WORD width, height;
  };
  // The black size follows b_VideoMode and bSizeFlag: mode 1 with flag 1 gives 320 by 276, and
  // mode 0 with flag 0 gives 640 by 228.
  const Case cases[] = {{1, 1, 320, 276}, {0, 0, 640, 228}};
  const auto jpeg = EncodeTestJpeg(64, 48);
  ASSERT_TRUE(session.PutFrame(jpeg, FrameInfo(jpeg.size(), 10)));
  ASSERT_TRUE(WaitForDrawn(1));
  std::size_t shown = 1;
  for (const auto& c : cases) {
    session.app().b_VideoMode = c.videoMode;
    // Length 99 with no data: the recorder takes the length from the frame info, as checked at the
    // end.
    SocketFrameInfo info = FrameInfo(99, 20);
    info.bNoPicture = 1;
    info.bSizeFlag = c.sizeFlag;
    ASSERT_TRUE(session.PutFrame({}, info));
    ASSERT_TRUE(WaitForDrawn(++shown));
    const DrawnPicture p = session.drawn().back();
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.noPicture, 1);
    EXPECT_TRUE(std::all_of(p.pixels.begin(), p.pixels.end(), [](BYTE b) { return b == 0; }));
  }
  ASSERT_TRUE(session.WaitUntil([&] { return session.recorded().size() >= 3; }));
  const auto recorded = session.recorded();
  // recorded[0] is the JPEG frame, so [1] is the first no-picture frame.
  EXPECT_EQ(recorded[1].noPicture, 1);
  EXPECT_EQ(recorded[1].length, 99u);
}

TEST_F(ComposeShowTest, EndEventsEndBothThreads) {
  // With no frame ever put, ending the session stops both threads and nothing has been drawn.
  session.EndSession();
  EXPECT_TRUE(session.drawn().empty());
}

}  // namespace
}  // namespace tavix::stream::test
