/*
 * Tests VideoFrameDrawing, which reads the current picture and stream counters from a KernelObject
 * and hands a finished picture, status texts and alarm text to a window port, with the clock
 * supplied as a lambda over `now_`. The fixture fills the KernelObject with image, draw and
 * preview buffers, a finish event and a product ID. It also registers a window handle whose posted
 * messages are recorded. Each `Draw()` runs one frame, then checks without waiting whether the
 * frame signalled the finish event. The cases cover picture sizing per model, full screen and
 * zoom, frame marks, alarm text, statistics periods, video loss, the indicator repaint, snapshot
 * failure and the preview handoff.
 */
#include "app/video_frame_drawing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/kernel_object.h"
#include "app/system_buffers.h"
#include "platform/sync.h"
#include "platform/window_messages.h"
#include "stream/stream_buffers.h"

using tavix::app::kPreviewBufferSize;
using tavix::app::VideoFrameDrawing;
using tavix::app::VideoPicture;
using tavix::app::WorkAreaRect;

namespace {

using namespace tavix::platform;

// Message number the drawing posts to ask for a message box; the snapshot test counts it with one
// particular wParam.
constexpr std::uint32_t kShowMessageBox = kWmUser + 6;

// The main window as the drawing sees it: every call written down, the last picture kept.
class FakeWindow : public tavix::app::VideoWindowPort {
 public:
  bool fullScreen = false;
  bool screenModeChanged = false;
  WorkAreaRect workArea{0, 0, 64, 48};
  int fullScreenSwitches = 0;
  int presented = 0;
  int lastWidth = 0, lastHeight = 0;
  bool lastFullScreen = false;
  int lastZoomWidth = 0, lastZoomHeight = 0;
  // Holds a copy of the picture bytes, so later frames can reuse the drawing's buffer without
  // changing what a test inspects.
  std::vector<BYTE> lastPicture;
  std::vector<std::string> statusTexts, infoTexts, alarmTexts;

  bool IsFullScreen() override { return fullScreen; }
  // Returns the flag and clears it, so one screen-mode change is reported once; the full-screen
  // test depends on this to see one switch over two frames.
  bool TakeScreenModeChange() override { return std::exchange(screenModeChanged, false); }
  WorkAreaRect WorkArea() override { return workArea; }
  void EnterFullScreen() override { ++fullScreenSwitches; }
  void PresentPicture(const VideoPicture& picture) override {
    ++presented;
    lastWidth = picture.width;
    lastHeight = picture.height;
    lastFullScreen = picture.fullScreen;
    lastZoomWidth = picture.zoomWidth;
    lastZoomHeight = picture.zoomHeight;
    // Three bytes per pixel at the picture's own size, not its zoom size; 352x240 copies 253440
    // bytes.
    lastPicture.assign(picture.rows, picture.rows + static_cast<std::size_t>(picture.width) * picture.height * 3);
  }
  void SetInfoText(const std::string& text) override { infoTexts.push_back(text); }
  void SetAlarmText(const std::string& text) override { alarmTexts.push_back(text); }
  BOOL SetStatusText(const std::string& text) override {
    statusTexts.push_back(text);
    return 1;
  }
};

// Messages posted to the main window's handle.
class PostedMessages : public MessageSink {
 public:
  // The lock lets the drawing post from another thread while a test counts; `lock_` is mutable so
  // the const `count` can take it too.
  void post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t) override {
    std::lock_guard guard(lock_);
    posted_.push_back({msg, wParam});
  }
  int count(std::uint32_t msg, std::uintptr_t wParam) const {
    std::lock_guard guard(lock_);
    int n = 0;
    for (const auto& p : posted_) n += p.msg == msg && p.wParam == wParam ? 1 : 0;
    return n;
  }

 private:
  struct Posted {
    std::uint32_t msg;
    std::uintptr_t wParam;
  };
  mutable std::mutex lock_;
  std::vector<Posted> posted_;
};

class VideoFrameDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_->f_StreamAlive = 1;
    app_->lp_DrawBuffer = drawBuffer_.data();
    app_->lp_PreviewBuffer = previewBuffer_.data();
    app_->h_FinishShowImageJobEvent = createEvent(false, false);
    app_->str_ProductID = "K41R";
    // Messages the drawing posts to `h_MainDialogHandle` land in `messages_`; TearDown unregisters
    // the handle so it does not outlive the fixture.
    app_->h_MainDialogHandle = registerWindow(messages_);
    SetPicture(352, 240);
  }
  void TearDown() override { unregisterWindow(app_->h_MainDialogHandle); }

  void SetPicture(int width, int height) {
    image_.assign(static_cast<std::size_t>(width) * height * 3, 0x40);
    app_->lp_CurrentImage = image_.data();
    app_->w_ImageWidth = static_cast<WORD>(width);
    app_->w_ImageHeight = static_cast<WORD>(height);
  }

  // One frame; true when it released the picture slot.
  bool Draw() {
    drawing_.DrawVideoFrame();
    // A zero timeout polls without blocking: 0 means the frame signalled the event, and
    // kWaitTimeout, as in DoesNothingWithoutALiveStream, means it did not.
    return waitOne(app_->h_FinishShowImageJobEvent, 0) == 0;
  }

  // `app_` and `window_` are declared before `drawing_` so they are built before it takes them by
  // reference; reordering these members would hand it unconstructed objects.
  std::unique_ptr<KernelObject> app_ = std::make_unique<KernelObject>();
  FakeWindow window_;
  DWORD now_ = 0;
  VideoFrameDrawing drawing_{*app_, window_, [this] { return now_; }};
  std::shared_ptr<PostedMessages> messages_ = std::make_shared<PostedMessages>();
  std::vector<BYTE> image_;
  std::vector<BYTE> drawBuffer_ = std::vector<BYTE>(DRAW_BUFFER_SIZE);
  std::vector<BYTE> previewBuffer_ = std::vector<BYTE>(kPreviewBufferSize);
};

TEST_F(VideoFrameDrawingTest, DoublesWidePicturesExceptFromP20T) {
  struct Case {
    const char* model;
    int width, height;
    int shownWidth, shownHeight;
  };
  // From K41R, widths 640 and 720 have their height doubled (228 to 456, 288 to 576) and width 352
  // does not; P20T at 640 is never doubled.
  constexpr Case kCases[] = {{"K41R", 640, 228, 640, 456},
                             {"P20T", 640, 240, 640, 240},
                             {"K41R", 352, 240, 352, 240},
                             {"K41R", 720, 288, 720, 576},
                             // Doubled it would overrun the work buffer: drawn at its own size.
                             {"K41R", 1024, 512, 1024, 512}};
  for (const auto& c : kCases) {
    app_->str_ProductID = c.model;
    SetPicture(c.width, c.height);
    ASSERT_TRUE(Draw()) << c.model << " " << c.width;
    EXPECT_EQ(window_.lastWidth, c.shownWidth) << c.model << " " << c.width;
    EXPECT_EQ(window_.lastHeight, c.shownHeight) << c.model << " " << c.width;
    EXPECT_FALSE(window_.lastFullScreen);
  }
}

TEST_F(VideoFrameDrawingTest, DoesNothingWithoutALiveStream) {
  app_->f_StreamAlive = 0;
  EXPECT_EQ(drawing_.DrawVideoFrame(), 0);
  EXPECT_EQ(waitOne(app_->h_FinishShowImageJobEvent, 0), kWaitTimeout);
  EXPECT_EQ(window_.presented, 0);
  EXPECT_TRUE(window_.alarmTexts.empty());
}

TEST_F(VideoFrameDrawingTest, SwitchesToFullScreenOnceAndZoomsToTheWorkArea) {
  window_.fullScreen = true;
  window_.screenModeChanged = true;
  // The zoom is the work area's right minus left and bottom minus top: 164-100 = 64, 68-20 = 48.
  window_.workArea = {100, 20, 164, 68};
  ASSERT_TRUE(Draw());
  ASSERT_TRUE(Draw());
  EXPECT_EQ(window_.fullScreenSwitches, 1);
  // The window zooms while it copies: the picture goes over at its own size.
  EXPECT_EQ(window_.lastWidth, 352);
  EXPECT_EQ(window_.lastHeight, 240);
  EXPECT_EQ(window_.lastZoomWidth, 64);
  EXPECT_EQ(window_.lastZoomHeight, 48);
  EXPECT_TRUE(window_.lastFullScreen);
  EXPECT_EQ(window_.lastPicture, std::vector<BYTE>(352 * 240 * 3, 0x40));
}

TEST_F(VideoFrameDrawingTest, MarksExactlyTheNextFramesInWindowViewOnly) {
  app_->b_VideoClickMode = 2;
  app_->w_MarkFrames = 4;
  app_->w_MarkX = 100;
  app_->w_MarkY = 100;
  // The marker centre lies in buffer row height - centreY.
  const std::size_t centre = (static_cast<std::size_t>(240 - 100) * 352 + 100) * 3;
  window_.fullScreen = true;
  SetPicture(352, 240);
  // A full-screen frame draws no mark and uses none of the four, so the count is still 4 after it.
  ASSERT_TRUE(Draw());
  EXPECT_EQ(app_->w_MarkFrames, 4);
  window_.fullScreen = false;
  int marked = 0;
  for (int frame = 0; frame < 6; ++frame) {
    // Resetting the image every frame fills it with 0x40 again, so a mark drawn on one frame
    // cannot carry into the next one's check.
    SetPicture(352, 240);
    ASSERT_TRUE(Draw());
    // A marked pixel has its third byte at 0xFF, against the 0x40 background; six window frames
    // with four to mark give four hits and a count of zero.
    marked += window_.lastPicture[centre + 2] == 0xFF ? 1 : 0;
  }
  EXPECT_EQ(marked, 4);
  EXPECT_EQ(app_->w_MarkFrames, 0);
}

TEST_F(VideoFrameDrawingTest, SetsTheAlarmTextEveryFrame) {
  app_->C_RtpHeader.m_wAlarmData = 0x0006;
  ASSERT_TRUE(Draw());
  app_->C_RtpHeader.m_wAlarmData = 0x0000;
  ASSERT_TRUE(Draw());
  // The text is set on every frame, including an empty one when the alarm data is zero, so a
  // cleared alarm also clears the text.
  EXPECT_EQ(window_.alarmTexts, (std::vector<std::string>{"2", ""}));
}

TEST_F(VideoFrameDrawingTest, SamplesStatisticsAt2000MsNotBefore) {
  app_->dw_StreamStartTick = 1000;
  app_->dw_FramesShown = 125;
  app_->dw_FramesShownMark = 100;
  // Worked numbers: 125-100 = 25 frames over 2000 ms is 12.50 fps; 86528 bytes / 256 is 338 kbps.
  app_->dw_StreamBytes = 338 * 128 * 2;
  // 2999 - 1000 = 1999 ms is still inside the period, so nothing is sampled or reset.
  now_ = 2999;
  ASSERT_TRUE(Draw());
  EXPECT_TRUE(window_.statusTexts.empty());
  EXPECT_EQ(app_->dw_StreamStartTick.load(), 1000u);
  now_ = 3000;
  ASSERT_TRUE(Draw());
  EXPECT_EQ(window_.statusTexts, (std::vector<std::string>{"FR:12.50 fps DR:338 kbps "}));
  EXPECT_EQ(window_.infoTexts, (std::vector<std::string>{""}));
  // A sample restarts the period: the start tick moves to now, the byte count is zeroed, 338 is
  // kept as the last rate and the frame mark moves to 125.
  EXPECT_EQ(app_->dw_StreamStartTick.load(), 3000u);
  EXPECT_EQ(app_->dw_StreamBytes.load(), 0u);
  EXPECT_EQ(app_->dw_StreamStat.load(), 338u);
  EXPECT_EQ(app_->dw_FramesShownMark.load(), 125u);
  EXPECT_EQ(app_->dw_FramesShownSample.load(), 125u);
}

TEST_F(VideoFrameDrawingTest, ReportsVideoLossAndStillRestartsThePeriod) {
  app_->f_NoPicture = 1;
  app_->dw_StreamBytes = 5000;
  // With the start tick left at zero, 2000 closes the period; the status shows the loss instead of
  // rates, but the period still restarts.
  now_ = 2000;
  ASSERT_TRUE(Draw());
  EXPECT_EQ(window_.statusTexts, (std::vector<std::string>{"Video Loss!"}));
  EXPECT_EQ(app_->dw_StreamStartTick.load(), 2000u);
  EXPECT_EQ(app_->dw_StreamBytes.load(), 0u);
}

TEST_F(VideoFrameDrawingTest, APeriodWithoutPicturesShowsZeroFramesWhileTheStreamIsReceived) {
  struct Case {
    BOOL receiving;
    DWORD now;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {1, 3000, {"FR:0.00 fps DR:8 kbps "}},  // bytes came, no picture
      {1, 2999, {}},                           // the period is not over
      {0, 3000, {}},                           // the stream is lost: the re-login speaks
  };
  for (const auto& c : cases) {
    window_.statusTexts.clear();
    app_->f_StreamReceiving = c.receiving;
    app_->dw_StreamStartTick = 1000;
    app_->dw_FramesShown = 40;
    app_->dw_FramesShownMark = 40;
    // 2048 bytes gives 8 kbps, and 40-40 frames gives 0.00 fps.
    app_->dw_StreamBytes = 8 * 128 * 2;
    now_ = c.now;
    drawing_.UpdateStatistics();
    // A drawing or a second check in the same period finds it closed.
    drawing_.UpdateStatistics();
    // The first call resets the start tick to 3000, so the second call finds the period open and
    // adds no text.
    EXPECT_EQ(window_.statusTexts, c.texts) << c.receiving << " " << c.now;
  }
}

TEST_F(VideoFrameDrawingTest, AsksTheIndicatorRepaintForDvrModelsOnly) {
  constexpr std::uint32_t kRefreshIndicator = kWmUser + 19;
  now_ = 2000;
  ASSERT_TRUE(Draw());
  app_->str_ProductID = "P20T";
  now_ = 4000;
  ASSERT_TRUE(Draw());
  // Only the K41R frame at 2000 posts the request; the P20T frame at 4000 posts none, so the count
  // is one.
  EXPECT_EQ(messages_->count(kRefreshIndicator, 0), 1);
}

TEST_F(VideoFrameDrawingTest, FailedSnapshotPostsItsMessageOnce) {
  // A regular file where the snapshot folder should be: nothing can be written into it.
  const std::string notAFolder =
      (std::filesystem::temp_directory_path() / ("tavix_not_a_folder_" + std::to_string(getpid()))).string();
  std::FILE* file = std::fopen(notAFolder.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  app_->CSettingINI.m_strSnapshotPath = notAFolder;
  app_->f_SnapshotRequest = 1;
  ASSERT_TRUE(Draw());
  ASSERT_TRUE(Draw());
  // Removed before the checks so a failing expectation does not leave the file behind.
  std::filesystem::remove(notAFolder);
  // Two frames but one message: the first failed attempt clears the request, so the second frame
  // does not retry.
  EXPECT_EQ(messages_->count(kShowMessageBox, 4116), 1);
  EXPECT_EQ(app_->f_SnapshotRequest.load(), 0);
}

TEST_F(VideoFrameDrawingTest, HandsTheDrawnPictureToThePreview) {
  // The semaphore starts empty, so a successful wait below can only come from the drawing's
  // release.
  app_->h_PreviewReadySemaphore = createSemaphore(0, 1);
  app_->f_PreviewRequest = 1;
  SetPicture(640, 240);
  ASSERT_TRUE(Draw());
  EXPECT_EQ(waitOne(app_->h_PreviewReadySemaphore, 0), 0);
  EXPECT_EQ(app_->f_PreviewRequest.load(), 0);
  EXPECT_EQ(app_->w_PreviewWidth, 640);
  EXPECT_EQ(app_->w_PreviewHeight, 480);
  // 640x240 is doubled to 640x480; the last byte of the doubled size holding 0x40 shows that the
  // whole doubled picture was copied.
  EXPECT_EQ(previewBuffer_[640 * 480 * 3 - 1], 0x40);
}

}  // namespace
