/*
 * Paces decoded pictures out of the picture ring to the kernel-request thread. It waits for the
 * session to start, then on each multimedia-timer wake takes one filled slot and holds it until
 * its frame interval has passed. It then points lp_CurrentImage at the slot, posts
 * Show_Image_Message and waits for the drawing to finish before it gives the slot back through the
 * free semaphore. The end-of-show event comes first in every wait and stops the thread.
 */
#include <array>

#include "app/kernel_object.h"
#include "app/kernel_request_bus.h"
#include "app/stream_threads.h"
#include "platform/clock.h"
#include "stream/jpeg_decoder.h"

using tavix::app::PostKernelRequest;

namespace {

// Intervals of 0, or of 200 ms or more, are not paced: such a picture is shown on the timer's next
// wake.
constexpr DWORD kLongestPacedInterval = 200;

}  // namespace

DWORD Jpeg_Show_Image_Data_Thread(void*) {
  using namespace tavix::platform;
  KernelObject& app = *g_lpApp;
  // A failed wait means the session's events are gone: nothing will ever start it.
  if (waitOne(app.h_StartToShowImageEvent, kInfinite) != 0) return 0;

  WORD readIndex = 0;
  // True while a filled slot has been taken from the semaphore but not yet shown, so a paced skip
  // does not take a second slot.
  bool holding = false;
  DWORD interval = 0;
  DWORD lastShow = 0;
  for (;;) {
    const int tick = app.C_MultimediaTimer.Wait();
    if (!holding) {
      const std::array<Handle, 2> filled = {app.h_EndofShowImageEvent, app.h_ImageBufferFilledSemaphore};
      if (waitAny(filled, kInfinite) != 1) return 0;
      interval = app.st_FrameIntervals[readIndex].dw_FrameInterval;
      holding = true;
    }
    if (tick == 0) {
      const DWORD now = static_cast<DWORD>(steadyMs());
      if (lastShow == 0) lastShow = now;
      // Example: with interval 40 and lastShow 1000, a tick at now 1030 loops back still holding
      // the slot, and a tick at 1041 shows it. The first paced picture waits one interval from its
      // first tick, because lastShow starts at that tick.
      if (interval > 0 && interval < kLongestPacedInterval && now < lastShow + interval) continue;
      lastShow = now;
    }

    app.dw_FramesShown.fetch_add(1);
    app.f_ShowPending = 0;
    app.lp_CurrentImage = app.lp_ImageBuffer + std::size_t{readIndex} * IMAGE_BUFFER_SIZE;
    readIndex = static_cast<WORD>((readIndex + 1) % app.w_ImageBufferCount);
    if (!PostKernelRequest(Show_Image_Message, 0, 0)) return 0;
    holding = false;

    const std::array<Handle, 2> drawn = {app.h_EndofShowImageEvent, app.h_FinishShowImageJobEvent};
    if (waitAny(drawn, kInfinite) != 1) return 0;
    // The slot returns to the compose side only after the drawing has finished, so it is not
    // refilled while it is on screen.
    releaseSemaphore(app.h_ImageBufferFreeSemaphore, 1);
  }
}
