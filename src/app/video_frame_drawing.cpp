#include "app/video_frame_drawing.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/system_buffers.h"
#include "app/worker_threads.h"
#include "platform/clock.h"
#include "platform/sync.h"
#include "platform/window_message_ids.h"
#include "platform/window_messages.h"
#include "resize/resize.h"
#include "stream/cross_marker.h"
#include "stream/snapshot.h"
#include "stream/stream_buffers.h"
#include "stream/stream_messages.h"
#include "stream/video_frame_rules.h"

using tavix::CopyHandleMember;
using tavix::stream::AlarmChannelText;
using tavix::stream::CameraInfoText;
using tavix::stream::DataRateText;
using tavix::stream::DoublesLines;
using tavix::stream::FrameRateText;
using tavix::stream::SampleStream;
using tavix::stream::StatisticsDue;
using tavix::stream::StreamSample;

namespace tavix::app {

namespace {

constexpr std::uintptr_t kSnapshotFailedTextId = 4116;
constexpr DWORD kMarkerColour = 0xFF0000;
constexpr int kMarkerStyle = 2;
constexpr BYTE kHotPointClickMode = 2;

std::size_t PictureBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

}  // namespace

VideoFrameDrawing::VideoFrameDrawing(KernelObject& app, VideoWindowPort& window, std::function<DWORD()> tickCount)
    : app_(app), window_(window), tickCount_(std::move(tickCount)) {}

DWORD VideoFrameDrawing::SteadyTicks() { return static_cast<DWORD>(tavix::platform::steadyMs()); }

int VideoFrameDrawing::DrawVideoFrame() {
  if (!app_.f_StreamAlive) return 0;
  BYTE* picture = app_.lp_CurrentImage;
  const int width = app_.w_ImageWidth;
  int height = app_.w_ImageHeight;
  // A doubled picture that would not fit the work buffer is drawn at its own size.
  if (picture != nullptr && app_.lp_DrawBuffer != nullptr &&
      DoublesLines(width, IsP20TModel(app_.str_ProductID.get())) &&
      PictureBytes(width, 2 * height) <= DRAW_BUFFER_SIZE) {
    vazeZedavu_8u_C3R(picture, {width, height}, width * 3, {0, 0, width, height}, app_.lp_DrawBuffer, width * 3,
                      {width, 2 * height}, 1.0, 2.0, kInterLinear);
    picture = app_.lp_DrawBuffer;
    height *= 2;
  }
  if (picture != nullptr && width > 0 && height > 0) {
    if (window_.IsFullScreen()) {
      ShowFullScreen(picture, width, height);
    } else {
      ShowInWindow(picture, width, height);
    }
    HandOverPreview(picture, width, height);
    TakeSnapshot(picture, width, height);
  }
  UpdateTexts();
  tavix::platform::setEvent(CopyHandleMember(app_.h_FinishShowImageJobEvent));
  return 1;
}

void VideoFrameDrawing::ShowFullScreen(const BYTE* picture, int width, int height) {
  if (window_.TakeScreenModeChange()) window_.EnterFullScreen();
  const WorkAreaRect area = window_.WorkArea();
  const int screenWidth = area.right - area.left;
  const int screenHeight = area.bottom - area.top;
  if (screenWidth <= 0 || screenHeight <= 0) return;
  // The window zooms while it widens the pixels, so the screen-sized picture is written once.
  window_.PresentPicture({picture, width, height, true, screenWidth, screenHeight});
}

void VideoFrameDrawing::ShowInWindow(BYTE* picture, int width, int height) {
  // Burnt into the picture itself, so this frame's snapshot and preview carry the marker too.
  if (app_.b_VideoClickMode == kHotPointClickMode && TakeMarkFrame()) {
    DrawCrossMarker(picture, static_cast<WORD>(width), static_cast<WORD>(height), kMarkerColour, kMarkerStyle,
                    app_.w_MarkX.load(), app_.w_MarkY.load(), app_.w_MarkParam1.load(), app_.w_MarkParam2.load());
  }
  window_.PresentPicture({picture, width, height, false});
}

bool VideoFrameDrawing::TakeMarkFrame() {
  // Counted down only from above zero, however the window sets the count meanwhile.
  WORD left = app_.w_MarkFrames.load();
  while (left > 0 && !app_.w_MarkFrames.compare_exchange_weak(left, static_cast<WORD>(left - 1))) {
  }
  return left > 0;
}

void VideoFrameDrawing::HandOverPreview(const BYTE* picture, int width, int height) {
  if (!app_.f_PreviewRequest) return;
  if (app_.lp_PreviewBuffer != nullptr && PictureBytes(width, height) <= kPreviewBufferSize) {
    app_.w_PreviewWidth = static_cast<WORD>(width);
    app_.w_PreviewHeight = static_cast<WORD>(height);
    std::memcpy(app_.lp_PreviewBuffer, picture, PictureBytes(width, height));
  }
  app_.f_PreviewRequest = 0;
  tavix::platform::releaseSemaphore(CopyHandleMember(app_.h_PreviewReadySemaphore), 1);
}

void VideoFrameDrawing::TakeSnapshot(const BYTE* picture, int width, int height) {
  // Taken before the save, so a request made while it runs is kept for the next frame.
  if (!app_.f_SnapshotRequest.exchange(0)) return;
  std::string folder = app_.CSettingINI.m_strSnapshotPath.get();
  if (SaveSnapshot(folder, picture, width, height, 1) == 0)
    tavix::platform::postMessage(app_.h_MainDialogHandle, WM_SHOW_MESSAGEBOX, kSnapshotFailedTextId, 0);
}

void VideoFrameDrawing::UpdateStatistics() {
  if (app_.f_StreamReceiving) UpdateTexts();
}

void VideoFrameDrawing::UpdateTexts() {
  const DWORD now = tickCount_();
  window_.SetAlarmText(AlarmChannelText(app_.C_RtpHeader.m_wAlarmData.load()));
  DWORD periodStart = app_.dw_StreamStartTick.load();
  if (!StatisticsDue(now, periodStart)) return;
  // The drawing and the window's clock may both find the period over: one closes it.
  if (!app_.dw_StreamStartTick.compare_exchange_strong(periodStart, now)) return;
  const DWORD shown = app_.dw_FramesShown.load();
  app_.dw_FramesShownSample = shown;
  // Taken and reset in one step, so bytes the stream thread adds meanwhile count in the next period.
  const DWORD bytes = app_.dw_StreamBytes.exchange(0);
  const StreamSample sample = SampleStream(shown, app_.dw_FramesShownMark.load(), bytes, now - periodStart);
  app_.dw_FramesShownMark = shown;
  app_.dw_StreamStat.exchange(sample.kilobitRate);
  if (IsDvrModel(app_.str_ProductID.get()))
    tavix::platform::postMessage(app_.h_MainDialogHandle, WM_REFRESH_INDICATOR, 0, 0);
  window_.SetInfoText(CameraInfoText(app_.C_RtpHeader.CurrentTitle()));
  window_.SetStatisticsText(app_.f_NoPicture ? std::string("Video Loss!")
                                             : FrameRateText(sample.frameRate) + DataRateText(sample.kilobitRate));
}

}  // namespace tavix::app
