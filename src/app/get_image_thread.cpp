#include <array>
#include <optional>
#include <string>

#include "app/device_identity.h"
#include "app/kernel_object.h"
#include "app/kernel_request_bus.h"
#include "app/session_globals.h"
#include "app/stream_threads.h"
#include "app/worker_threads.h"
#include "net/blocking_socket.h"
#include "net/device_address.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "settings/trace_log.h"
#include "stream/frame_assembler.h"
#include "stream/frame_deadline.h"
#include "stream/picture_deadline.h"
#include "stream/video_request.h"

using tavix::app::PostKernelRequest;
using tavix::CopyHandleMember;
using tavix::stream::BuildVideoRequest;
using tavix::stream::FrameAssembler;
using tavix::stream::FrameDeadline;
using tavix::stream::PictureDeadline;
using tavix::app::STREAM_ERR_NO_FRAME;
using tavix::app::STREAM_ERR_NO_PICTURE;

namespace {

using namespace tavix::platform;

constexpr int kImageSendTimeoutSeconds = 10;
constexpr int kReceiveTimeoutSeconds = 20;
constexpr std::uint32_t kFreeBufferWaitMs = 10000;

struct StreamLoss {
  const char* traceLine;
  std::optional<DWORD> error;  // nothing: g_dwStreamError stays as it is
  bool clearsFlags;
};

constexpr StreamLoss kConnectFailed{"sClient.Connect failed", STREAM_ERR_CONNECT, true};
constexpr StreamLoss kWriteFailed{"sClient.Write failed", std::nullopt, true};
constexpr StreamLoss kEndDuringWait{"dwResult == (WAIT_OBJECT_0 + 1) Get_Image_TimeOut_Message", STREAM_ERR_END, true};
constexpr StreamLoss kNoFreeBuffer{"dwResult == WAIT_TIMEOUT Get_Image_TimeOut_Message", STREAM_ERR_TIMEOUT, true};
constexpr StreamLoss kOtherWaitResult{"dwResult == else Get_Image_TimeOut_Message", std::nullopt, true};
constexpr StreamLoss kHeaderReadFailed{"if (RtpRecvLength == SOCKET_ERROR)", std::nullopt, false};
constexpr StreamLoss kHeaderTooLong{"iReceiveLength <= 0", STREAM_ERR_SHORT_READ, false};
constexpr StreamLoss kFrameReadFailed{"RtpRecvLength == SOCKET_ERROR", std::nullopt, false};
constexpr StreamLoss kNoFrameDelivered{"no frame within the receive time-out", STREAM_ERR_NO_FRAME, true};
constexpr StreamLoss kNoPictureMade{"no picture within the receive time-out: frames could not be decoded",
                                    STREAM_ERR_NO_PICTURE, true};

void CloseSocket(CBlockingSocket& socket) {
  try {
    socket.Close();
  } catch (const CBlockingSocketException&) {
  }
  socket.Cleanup();
}

// The session's request to end the stream. The event resets when it is taken, so a
// request seen in a socket wait is remembered for the loop that acts on it.
class ResetRequest {
 public:
  explicit ResetRequest(Handle event) : event_(std::move(event)) {}
  bool Seen() {
    if (!seen_) seen_ = waitOne(event_, 0) == 0;
    return seen_;
  }
  const Handle& Event() const { return event_; }

 private:
  Handle event_;
  bool seen_ = false;
};

// The stream ends because the session asked for it: nothing is reported as lost.
DWORD EndOnReset(KernelObject& app, CBlockingSocket& socket) {
  app.f_SessionActive = 0;
  app.f_StreamReceiving = 0;
  CloseSocket(socket);
  setEvent(app.h_FeedBackForNotifyResetEvent);
  return 0;
}

DWORD EndStream(CBlockingSocket& socket, const StreamLoss& loss) {
  KernelObject& app = *g_lpApp;
  CloseSocket(socket);
  // A stop request ends the session on purpose: nothing was lost, and nothing is
  // received any more.
  if (stopRequested()) {
    app.f_StreamReceiving = 0;
    return 0;
  }
  WriteTraceLog(loss.traceLine);
  if (loss.error) g_dwStreamError = *loss.error;
  if (loss.clearsFlags) {
    app.f_SessionActive = 0;
    app.f_StreamReceiving = 0;
  }
  PostKernelRequest(Get_Image_TimeOut_Message);
  return 0;
}

void StartSession(KernelObject& app) {
  WriteTraceLog("Got start event");
  app.f_SessionActive = 1;
  // A reset asked for since the session was built is kept: it ends this stream at once.
  resetEvent(app.h_Process_Reply_TerminateEvent);
  setEvent(app.h_StartToShowImageEvent);
  app.dw_StreamStartTick.exchange(static_cast<DWORD>(steadyMs()));
  app.dw_StreamBytes.exchange(0);
  app.dw_FramesShown.exchange(0);
  app.dw_FramesShownMark.exchange(0);
  app.dw_FramesShownSample.exchange(0);
  app.dw_StreamStat.exchange(0);
}

// Connects to the device and asks for the stream; false when either failed.
bool OpenStream(KernelObject& app, CBlockingSocket& socket, const StreamLoss** loss) {
  *loss = &kConnectFailed;
  try {
    const std::string server = app.CSettingINI.m_strServerName.get();
    // After a login the server text is a dotted address; anything else cannot be
    // connected to as written.
    if (server.empty() || IsDottedAddress(server) != 2) return false;
    socket.Create(SOCK_STREAM);
    socket.Connect(tavix::net::DeviceSocketAddress(server, app.CSettingINI.m_wWebPort), kImageSendTimeoutSeconds);
  } catch (const CBlockingSocketException&) {
    return false;
  }
  *loss = &kWriteFailed;
  try {
    const std::string request = BuildVideoRequest(g_szSessionID.get(), LocalIpAddress.get());
    socket.Write(request.data(), static_cast<int>(request.size()), kImageSendTimeoutSeconds);
  } catch (const CBlockingSocketException&) {
    return false;
  }
  return true;
}

}  // namespace

DWORD Jpeg_TCP_Get_Image_Data_Thread(void*) {
  KernelObject& app = *g_lpApp;
  ResetRequest reset(CopyHandleMember(app.h_NotifyGetJPEGImageThreadResetEvent));
  CBlockingSocket socket;
  // A reset before the start (a disconnect in the re-login's pause) ends the thread
  // before it connects; the session's flags are not this stream's yet.
  const std::array<Handle, 2> resetOrStart = {reset.Event(), app.h_StartToGetJpegImageEvent};
  const int started = waitAny(resetOrStart, kInfinite);
  if (started == 0) {
    setEvent(app.h_FeedBackForNotifyResetEvent);
    return 0;
  }
  if (started != 1) return 0;
  StartSession(app);

  // Every socket wait also ends on the reset, so a stalled or slow stream ends at once.
  socket.SetCancel([&reset] { return reset.Seen(); });
  const StreamLoss* openLoss = nullptr;
  if (!OpenStream(app, socket, &openLoss)) {
    return reset.Seen() ? EndOnReset(app, socket) : EndStream(socket, *openLoss);
  }

  FrameAssembler assembler(app.C_RtpHeader);
  assembler.Reset();
  FrameDeadline frameDeadline(kReceiveTimeoutSeconds);
  PictureDeadline pictureDeadline(kReceiveTimeoutSeconds);
  for (;;) {
    if (reset.Seen()) return EndOnReset(app, socket);

    // The reset comes first: a teardown sets it before the end event.
    const std::array<Handle, 3> freeOrEnd = {reset.Event(), app.h_SocketBufferFreeSemaphore,
                                             app.h_EndofGetJpegImageEvent};
    const int waited = waitAny(freeOrEnd, kFreeBufferWaitMs);
    if (waited == 0) return EndOnReset(app, socket);
    if (waited == 2) return EndStream(socket, kEndDuringWait);
    if (waited == kWaitTimeout) return EndStream(socket, kNoFreeBuffer);
    if (waited != 1) return EndStream(socket, kOtherWaitResult);

    const WORD w = app.w_SocketWriteIndex;
    if (!app.f_StreamReceiving) app.f_StreamReceiving = 1;
    if (!app.f_StreamAlive) app.f_StreamAlive = 1;
    assembler.BeginFrame(std::span<BYTE>(app.lp_SocketBuffer + std::size_t{w} * SOCKET_BUFFER_SIZE, SOCKET_BUFFER_SIZE),
                         &app.lp_SocketFrameInfo[w]);
    frameDeadline.Restart();
    for (;;) {
      const std::span<BYTE> space = assembler.ReadSpace();
      // A carry that fills the whole read leaves nothing to receive: that read fails.
      const int received = space.empty() ? -1
                                         : socket.Receive(space.data(), static_cast<int>(space.size()),
                                                          frameDeadline.ForReceive(kReceiveTimeoutSeconds));
      if (received <= 0 && reset.Seen()) return EndOnReset(app, socket);
      if (received <= 0 && frameDeadline.Passed()) return EndStream(socket, kNoFrameDelivered);
      if (received <= 0) return EndStream(socket, assembler.Completing() ? kFrameReadFailed : kHeaderReadFailed);
      frameDeadline.Received();
      const FrameAssembler::Result result = assembler.Consume(static_cast<std::size_t>(received));
      app.dw_StreamBytes.fetch_add(result.streamBytes);
      if (result.outcome == FrameAssembler::Outcome::kHeaderTooLong) return EndStream(socket, kHeaderTooLong);
      if (result.outcome == FrameAssembler::Outcome::kFrameDone) break;
      if (frameDeadline.Passed()) return EndStream(socket, kNoFrameDelivered);
    }
    if (pictureDeadline.Passed(app.dw_PicturesMade.load(), steadyMs())) return EndStream(socket, kNoPictureMade);
    app.w_SocketWriteIndex = static_cast<WORD>((w + 1) % app.w_SocketBufferCount);
    releaseSemaphore(app.h_SocketBufferFilledSemaphore, 1);
  }
}
