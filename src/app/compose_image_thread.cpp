/*
 * Turns filled socket slots into displayable pictures, one frame per loop turn. It waits for a
 * filled socket slot and copies the frame out, then waits for a free picture slot. There it
 * decodes the JPEG, or blanks the slot for a no-picture frame. A made picture goes to the
 * recorders and to the display side by releasing the picture-filled semaphore. The socket ring
 * advances by w_SocketReadIndex and the picture ring by w_ImageWriteIndex, each wrapping at its
 * count; signalling h_EndofGetJpegImageEvent ends the thread at either wait.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/main_window_port.h"
#include "app/stream_threads.h"
#include "stream/jpeg_decoder.h"
#include "stream/stream_hooks.h"
#include "stream/video_frame_rules.h"

using tavix::app::MainWindowPort;
using tavix::stream::PictureFitsPainter;
using tavix::stream::streamHooks;
using tavix::stream::StreamHooks;

namespace {

constexpr WORD kNoPictureNarrowWidth = 320;
constexpr WORD kNoPictureWideWidth = 640;
constexpr WORD kNoPictureNtscHeight = 228;
constexpr WORD kNoPicturePalHeight = 276;

// Unsigned distance in either order, so a stamp smaller than the previous one gives no wrapped
// value: Distance(100, 130) and Distance(130, 100) are both 30.
DWORD Distance(DWORD a, DWORD b) { return a > b ? a - b : b - a; }

}  // namespace

DWORD Jpeg_Compose_Image_Data_Thread(void*) {
  using namespace tavix::platform;
  KernelObject& app = *g_lpApp;
  const StreamHooks& hooks = streamHooks();
  DWORD previousTimeStamp = 0;
  for (;;) {
    const std::array<Handle, 2> filled = {app.h_EndofGetJpegImageEvent, app.h_SocketBufferFilledSemaphore};
    // Index 0, the end event, or a failed wait ends the thread; only index 1 means a slot is
    // filled.
    if (waitAny(filled, kInfinite) != 1) return 0;

    const WORD readIndex = app.w_SocketReadIndex;
    const SocketFrameInfo& info = app.lp_SocketFrameInfo[readIndex];
    // Clamped so a bad length never reads past the slot.
    const DWORD length = std::min<DWORD>(info.dwFrameLength, SOCKET_BUFFER_SIZE);
    const BYTE shownChannel = info.bShowChannel;
    const DWORD timeStamp = info.dwTimeStamp;
    // The first frame, or one after a zero stamp, gets interval 0.
    const DWORD interval = previousTimeStamp == 0 ? 0 : Distance(timeStamp, previousTimeStamp);
    previousTimeStamp = timeStamp;
    const bool noPicture = info.bNoPicture != 0;
    const BYTE sizeFlag = info.bSizeFlag;
    if (!noPicture)
      std::memcpy(app.lp_ComposeBuffer, app.lp_SocketBuffer + std::size_t{readIndex} * SOCKET_BUFFER_SIZE, length);
    app.w_SocketReadIndex = static_cast<WORD>((readIndex + 1) % app.w_SocketBufferCount);

    const std::array<Handle, 2> freePicture = {app.h_EndofGetJpegImageEvent, app.h_ImageBufferFreeSemaphore};
    if (waitAny(freePicture, kInfinite) != 1) return 0;

    BYTE* const picture = app.lp_ImageBuffer + std::size_t{app.w_ImageWriteIndex} * IMAGE_BUFFER_SIZE;
    bool decoded = false;
    if (!noPicture) {
      // A picture that cannot be decoded or drawn changes nothing the user sees, not
      // even the size its header claims; it is only counted.
      WORD width = 0;
      WORD height = 0;
      decoded = DecodeJpegToDib(app.lp_ComposeBuffer, length, picture, IMAGE_BUFFER_SIZE, &width, &height) == 1 &&
                PictureFitsPainter(width, height, IsP20TModel());
      if (decoded) {
        app.f_NoPicture.exchange(0);
        app.w_ImageWidth = width;
        app.w_ImageHeight = height;
      } else {
        app.dw_FramesUndecodable.fetch_add(1);
      }
    } else {
      app.f_NoPicture.exchange(1);
      // A nonzero size flag gives 320 wide, else 640; mode 0 gives 228 high, else 276, so a blank
      // 320 by 228 picture clears 320 * 228 * 3 = 218880 bytes.
      app.w_ImageWidth = sizeFlag ? kNoPictureNarrowWidth : kNoPictureWideWidth;
      app.w_ImageHeight = app.b_VideoMode == 0 ? kNoPictureNtscHeight : kNoPicturePalHeight;
      std::memset(picture, 0, std::size_t{app.w_ImageWidth.load()} * app.w_ImageHeight.load() * 3);
      decoded = true;
    }

    if (decoded) {
      app.C_ViewMode.SetResolution(app.w_ImageWidth, app.w_ImageHeight);
      if (MainWindowPort* window = app.lp_MainDialog) window->SetCurrentChannel(shownChannel);
      app.dw_PicturesMade.fetch_add(1);
    }

    if (decoded) {
      if (hooks.dispatchFrameToRecorders) hooks.dispatchFrameToRecorders(app.lp_ComposeBuffer, length, timeStamp, noPicture);
      app.st_FrameIntervals[app.w_ImageWriteIndex].dw_FrameInterval = interval;
      app.w_ImageWriteIndex = static_cast<WORD>((app.w_ImageWriteIndex + 1) % app.w_ImageBufferCount);
      releaseSemaphore(app.h_ImageBufferFilledSemaphore, 1);
    } else {
      // The unused picture slot is given back free and the write index stays, so the next frame
      // reuses the slot.
      releaseSemaphore(app.h_ImageBufferFreeSemaphore, 1);
    }

    app.w_TesselMp4DecodeIndex = static_cast<WORD>((app.w_TesselMp4DecodeIndex + 1) % app.w_ImageBufferCount);
    // The socket slot goes back only now, after its picture was handed on.
    releaseSemaphore(app.h_SocketBufferFreeSemaphore, 1);
  }
}
