#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/system_buffers.h"
#include "app/video_frame_drawing.h"
#include "app/video_window_port.h"
#include "net/scoped_kernel_object.h"
#include "platform/sync.h"
#include "stream/stream_buffers.h"
#include "support_qt/process_events_until.h"
#include "sysdlg/pages/dvr/area_view.h"
#include "sysdlg/pages/dvr/area_view_mouse.h"
#include "sysdlg/pages/dvr/detection_edit_dlg.h"

namespace tp = tavix::platform;
using tavix::sysdlg::CDetectionEditDlg;
using tavix::sysdlg::DetectionRow;
using tavix::sysdlg::TintChannel;

namespace {

using tavix::test::AreaMouseEvent;
using tavix::test::NtscCellMiddle;

// The main window's side of the drawing: nothing is shown, only the hand-off matters here.
class SilentWindow : public tavix::app::VideoWindowPort {
 public:
  bool IsFullScreen() override { return false; }
  bool TakeScreenModeChange() override { return false; }
  tavix::app::WorkAreaRect WorkArea() override { return {0, 0, 640, 480}; }
  void EnterFullScreen() override {}
  void PresentPicture(const tavix::app::VideoPicture&) override {}
  void SetInfoText(const std::string&) override {}
  void SetAlarmText(const std::string&) override {}
  BOOL SetStatusText(const std::string&) override { return 1; }
};

class AreaEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    app_->f_StreamAlive = 1;
    app_->str_ProductID = "K41R";
    app_->lp_DrawBuffer = drawBuffer_.data();
    app_->lp_PreviewBuffer = previewBuffer_.data();
    app_->h_FinishShowImageJobEvent = tp::createEvent(false, false);
    app_->h_PreviewReadySemaphore = tp::createSemaphore(0, 1);
    // A field picture of 640 x 228, lines doubled by the drawing: the top half (stored last) red,
    // the bottom half green.
    image_.resize(640 * 228 * 3);
    for (int y = 0; y < 228; ++y)
      for (int x = 0; x < 640; ++x) {
        BYTE* p = &image_[(static_cast<std::size_t>(y) * 640 + x) * 3];
        p[0] = 0, p[1] = y < 114 ? 200 : 0, p[2] = y < 114 ? 0 : 200;
      }
    app_->lp_CurrentImage = image_.data();
    app_->w_ImageWidth = 640;
    app_->w_ImageHeight = 228;
  }
  void TearDown() override {
    stop_ = true;
    if (drawer_.joinable()) drawer_.join();
  }

  // The kernel-request thread, as a live stream drives it: a frame every few milliseconds.
  void startDrawing() {
    drawer_ = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!stop_ && std::chrono::steady_clock::now() < until) {
        drawing_.DrawVideoFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }

  tavix::test::ScopedKernelObject app_;
  SilentWindow window_;
  tavix::app::VideoFrameDrawing drawing_{*app_, window_};
  std::vector<BYTE> image_;
  std::vector<BYTE> drawBuffer_ = std::vector<BYTE>(DRAW_BUFFER_SIZE);
  std::vector<BYTE> previewBuffer_ = std::vector<BYTE>(tavix::app::kPreviewBufferSize);
  std::atomic<bool> stop_{false};
  std::thread drawer_;
};

TEST_F(AreaEditor, TheLivePictureHandedOverByTheDrawingIsShownUnderTheArea) {
  DetectionRow row;
  row.area.fill(0);
  CDetectionEditDlg editor(*app_, 0, row, false, nullptr);
  auto* clearAll = editor.findChild<QPushButton*>("1424");
  EXPECT_FALSE(clearAll->isVisibleTo(&editor));
  startDrawing();
  editor.findChild<QPushButton*>("1068")->click();
  tavix::sysdlg::AreaView* view = editor.areaView();
  EXPECT_FALSE(editor.findChild<QPushButton*>("1068")->isEnabled());
  EXPECT_TRUE(clearAll->isVisibleTo(&editor));
  ASSERT_TRUE(tavix::test::processEventsUntil([view] { return view->pictureShown(); }));
  EXPECT_EQ(view->size(), QSize(320, 228));
  // Beside the picture, an eighth and five eighths down it, 65 x 60, once the dialog is laid out.
  editor.show();
  auto* selectAll = editor.findChild<QPushButton*>("1423");
  EXPECT_EQ(selectAll->geometry(), QRect(view->x() + 325, view->y() + 28, 65, 60));
  EXPECT_EQ(clearAll->geometry(), QRect(view->x() + 325, view->y() + 142, 65, 60));
  QImage shown = view->grab().toImage();
  // Away from cell edges: no area, no outline; the picture's top row on top.
  EXPECT_EQ(shown.pixelColor(25, 30).rgb(), qRgb(200, 0, 0));
  EXPECT_EQ(shown.pixelColor(25, 200).rgb(), qRgb(0, 200, 0));
  clearAll->click();
  shown = view->grab().toImage();
  EXPECT_EQ(shown.pixelColor(25, 30).rgb(), qRgb(TintChannel(200, true), 0, 0));
  EXPECT_EQ(shown.pixelColor(25, 200).rgb(), qRgb(100, TintChannel(200, false), 0));
  EXPECT_EQ(shown.pixelColor(20, 30).rgb(), qRgb(255, 255, 0));
  tavix::sections::MotionGrid cleared;
  cleared.fill(0xFF);
  EXPECT_EQ(editor.choice().area, cleared);
}

TEST_F(AreaEditor, ADragOverThePictureHighlightsThenTogglesItsCells) {
  DetectionRow row;
  row.area.fill(0);
  CDetectionEditDlg editor(*app_, 0, row, false, nullptr);
  startDrawing();
  editor.findChild<QPushButton*>("1068")->click();
  tavix::sysdlg::AreaView* view = editor.areaView();
  ASSERT_TRUE(tavix::test::processEventsUntil([view] { return view->pictureShown(); }));
  AreaMouseEvent(view, QEvent::MouseButtonPress, NtscCellMiddle(2, 3));
  AreaMouseEvent(view, QEvent::MouseMove, NtscCellMiddle(2, 3));
  AreaMouseEvent(view, QEvent::MouseMove, NtscCellMiddle(4, 5));
  // The highlighted cells are outlined in blue, and the area is not changed before the release.
  EXPECT_EQ(view->grab().toImage().pixelColor(20 * 4, 19 * 3 + 9).rgb(), qRgb(0, 0, 255));
  EXPECT_EQ(editor.choice().area, row.area);
  AreaMouseEvent(view, QEvent::MouseButtonRelease, {400, 300});
  int set = 0;
  for (int r = 0; r < tavix::sections::kMotionRows; ++r)
    for (int c = 0; c < tavix::sections::kMotionColumns; ++c) {
      const bool inDrag = r >= 2 && r <= 4 && c >= 3 && c <= 5;
      EXPECT_EQ(tavix::sysdlg::GridBitSet(editor.choice().area, r, c), inDrag) << r << "," << c;
      set += inDrag;
    }
  EXPECT_EQ(set, 9);
  const QImage shown = view->grab().toImage();
  EXPECT_EQ(shown.pixelColor(20 * 4, 19 * 3 + 9).rgb(), qRgb(255, 255, 0));
  EXPECT_EQ(shown.pixelColor(20 * 4 + 5, 19 * 3 + 9).rgb(), qRgb(TintChannel(200, true), 0, 0));
}

TEST_F(AreaEditor, ClosingWhileNoPictureComesEndsThePreviewAtOnce) {
  CDetectionEditDlg editor(*app_, 0, DetectionRow{}, false, nullptr);
  editor.findChild<QPushButton*>("1068")->click();
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return app_->f_PreviewRequest.load() != 0; }));
  // Returns only once the thread has ended: its wait for a picture wakes on the stop.
  editor.reject();
  EXPECT_EQ(app_->f_PreviewRequest.load(), 0);
  // No thread is left to take a picture.
  ASSERT_TRUE(tp::releaseSemaphore(app_->h_PreviewReadySemaphore, 1));
  QCoreApplication::processEvents();
  EXPECT_EQ(tp::waitOne(app_->h_PreviewReadySemaphore, 0), 0);
  EXPECT_FALSE(editor.areaView()->pictureShown());
}

TEST_F(AreaEditor, APictureLeftFromAnEarlierSetupIsDroppedAndTheSemaphoreKept) {
  const tp::Handle semaphore = app_->h_PreviewReadySemaphore;
  // A count and a size the drawing left for a request nobody waits for any more.
  app_->w_PreviewWidth = 320;
  app_->w_PreviewHeight = 228;
  tp::releaseSemaphore(semaphore, 1);
  CDetectionEditDlg editor(*app_, 0, DetectionRow{}, false, nullptr);
  editor.findChild<QPushButton*>("1068")->click();
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return app_->f_PreviewRequest.load() != 0; }));
  EXPECT_EQ(app_->h_PreviewReadySemaphore, semaphore);
  QCoreApplication::processEvents();
  EXPECT_FALSE(editor.areaView()->pictureShown());
}

TEST_F(AreaEditor, ACountThatComesWhileTheRequestIsStillUpIsNotTakenForAPicture) {
  CDetectionEditDlg editor(*app_, 0, DetectionRow{}, false, nullptr);
  editor.findChild<QPushButton*>("1068")->click();
  ASSERT_TRUE(tavix::test::processEventsUntil([this] { return app_->f_PreviewRequest.load() != 0; }));
  // Counts the drawing leaves for an earlier editor's request, one after another: the semaphore
  // holds one at most, so each release succeeds only once the thread has taken the one before.
  app_->w_PreviewWidth = 320;
  app_->w_PreviewHeight = 228;
  const tp::Handle semaphore = app_->h_PreviewReadySemaphore;
  for (int count = 0; count < 3; ++count)
    ASSERT_TRUE(tavix::test::processEventsUntil([&] { return tp::releaseSemaphore(semaphore, 1); })) << count;
  QCoreApplication::processEvents();
  EXPECT_FALSE(editor.areaView()->pictureShown());
  // The request is still up, and the next frame the drawing hands over is shown.
  EXPECT_NE(app_->f_PreviewRequest.load(), 0);
  startDrawing();
  EXPECT_TRUE(tavix::test::processEventsUntil([&] { return editor.areaView()->pictureShown(); }));
}

}  // namespace
