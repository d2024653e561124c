/*
 * Builds the shared stream state that a session leaves behind. It allocates the stream buffers and
 * two frame-info slots in vectors it owns, points the app's KernelObject at them, and creates the
 * ring semaphores and session events. A request thread waits on the kernel message semaphore,
 * records each code, copies the current picture for code 2, and then hands the message lock back.
 * Stream threads start only when a test calls a Start method, and EndSession sets the end events
 * before ending them. Tests read the recorded lists as copies taken under lock_.
 */
#include "stream_session_fixture.h"

#include <chrono>
#include <cstring>

#include "app/stream_threads.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "stream/stream_buffers.h"

namespace tavix::stream::test {

using namespace tavix::platform;

// The socket buffer holds two slots of SOCKET_BUFFER_SIZE and frameInfo_ has two entries, which
// matches w_SocketBufferCount = 2; PutFrame addresses slot w at offset w * SOCKET_BUFFER_SIZE.
StreamSessionFixture::StreamSessionFixture()
    : socketBuffer_(2 * SOCKET_BUFFER_SIZE),
      composeBuffer_(IMAGE_BUFFER_SIZE),
      imageBuffer_(IMAGE_BUFFER_SIZE),
      drawBuffer_(DRAW_BUFFER_SIZE),
      frameInfo_(2) {
  KernelObject& a = app();
  a.lp_SocketBuffer = socketBuffer_.data();
  a.lp_ComposeBuffer = composeBuffer_.data();
  a.lp_ImageBuffer = imageBuffer_.data();
  a.lp_DrawBuffer = drawBuffer_.data();
  a.lp_SocketFrameInfo = frameInfo_.data();
  a.w_SocketBufferCount = 2;
  a.w_ImageBufferCount = 1;
  a.h_SocketBufferFreeSemaphore = createSemaphore(1, 1);
  a.h_SocketBufferFilledSemaphore = createSemaphore(0, 1);
  a.h_ImageBufferFreeSemaphore = createSemaphore(1, 1);
  a.h_ImageBufferFilledSemaphore = createSemaphore(0, 1);
  // The message semaphore is created unavailable, so the request thread sleeps until a message is
  // posted. The lock semaphore is created available, so the first poster can take it.
  a.h_KernelMessageSemaphore = createSemaphore(0, 1);
  a.h_KernelMessageLockSemaphore = createSemaphore(1, 1);
  a.h_NotifyGetJPEGImageThreadResetEvent = createEvent(false, false);
  a.h_FeedBackForNotifyResetEvent = createEvent(false, false);
  a.h_Process_Reply_TerminateEvent = createEvent(false, false);
  a.h_StartToGetJpegImageEvent = createEvent(false, false);
  a.h_EndofGetJpegImageEvent = createEvent(true, false);
  a.h_StartToShowImageEvent = createEvent(false, false);
  a.h_EndofShowImageEvent = createEvent(false, false);
  a.h_FinishShowImageJobEvent = createEvent(false, false);

  auto& hooks = streamHooks();
  // Stream threads call this hook, so it appends under lock_. Only the length, time stamp and
  // noPicture flag are kept; the frame bytes are ignored.
  hooks.dispatchFrameToRecorders = [this](const BYTE*, DWORD length, DWORD timeStamp, BOOL noPicture) {
    std::lock_guard guard(lock_);
    recorded_.push_back({length, timeStamp, noPicture});
  };

  // The kernel-request thread: request 2 draws (here: copies) the current picture.
  kernelThread_ = startThread("test kernel requests", [this] {
    KernelObject& k = app();
    for (;;) {
      // Any wait result other than 0 ends the loop, and this is the only way the thread returns.
      if (waitOne(k.h_KernelMessageSemaphore, kInfinite) != 0) return 0u;
      const DWORD code = k.dw_KernelMessage;
      {
        std::lock_guard guard(lock_);
        requests_.push_back(code);
        if (code == 2) {
          DrawnPicture p{k.w_ImageWidth, k.w_ImageHeight, k.f_NoPicture.load(),
                         k.st_FrameIntervals[0].dw_FrameInterval, steadyMs(), {}};
          // The size_t operand makes the product size_t, so large sizes do not overflow int: 640 x
          // 480 copies 921600 bytes from lp_CurrentImage.
          p.pixels.assign(k.lp_CurrentImage, k.lp_CurrentImage + std::size_t{p.width} * p.height * 3);
          drawn_.push_back(std::move(p));
        }
      }
      // Notified after lock_ is released, so a WaitUntil caller can take the lock at once and
      // re-check its predicate.
      changed_.notify_all();
      // Without this event the show thread keeps waiting for its draw to finish, which is what
      // HoldDraws relies on.
      if (code == 2 && !holdDraws_) setEvent(k.h_FinishShowImageJobEvent);
      // Released only after the request is fully handled, so the next poster cannot overwrite
      // dw_KernelMessage while it is still being read.
      releaseSemaphore(k.h_KernelMessageLockSemaphore, 1);
    }
  });
}

StreamSessionFixture::~StreamSessionFixture() { EndSession(); }

// ended_ makes the destructor's call a no-op after an explicit EndSession. The stream threads are
// ended before the request thread, so a request they post while ending is still taken.
void StreamSessionFixture::EndSession() {
  if (ended_) return;
  ended_ = true;
  KernelObject& a = app();
  setEvent(a.h_NotifyGetJPEGImageThreadResetEvent);
  setEvent(a.h_EndofGetJpegImageEvent);
  setEvent(a.h_EndofShowImageEvent);
  for (HANDLE& t : streamThreads_) endThread(t, 2000);
  endThread(kernelThread_, 2000);
}

void StreamSessionFixture::StartCompose() {
  streamThreads_.push_back(startThread("compose", [] { return Jpeg_Compose_Image_Data_Thread(nullptr); }));
}

void StreamSessionFixture::StartShow() {
  streamThreads_.push_back(startThread("show", [] { return Jpeg_Show_Image_Data_Thread(nullptr); }));
}


void StreamSessionFixture::StartGet() {
  streamThreads_.push_back(startThread("get", [] { return Jpeg_TCP_Get_Image_Data_Thread(nullptr); }));
}

// The predicate is checked before the deadline, so a condition that already holds returns true
// even with ms = 0. Each pass waits at most 5 ms.
bool StreamSessionFixture::WaitUntil(const std::function<bool()>& done, std::uint32_t ms) {
  const auto deadline = std::chrono::steady_clock::now() + realDuration(ms);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Short waits: some conditions change without a notification.
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, std::chrono::milliseconds(5));
  }
}

// Returns a copy, so callers can inspect it while the threads keep appending.
std::vector<DrawnPicture> StreamSessionFixture::drawn() {
  std::lock_guard guard(lock_);
  return drawn_;
}
std::vector<DWORD> StreamSessionFixture::requests() {
  std::lock_guard guard(lock_);
  return requests_;
}
std::vector<RecordedFrame> StreamSessionFixture::recorded() {
  std::lock_guard guard(lock_);
  return recorded_;
}
std::vector<int> StreamSessionFixture::currentChannels() { return port().currentChannels(); }

bool StreamSessionFixture::PutFrame(const std::vector<BYTE>& jpeg, const SocketFrameInfo& info) {
  KernelObject& a = app();
  // Waits up to 10 s for a free slot and returns false if none comes. Bytes beyond
  // SOCKET_BUFFER_SIZE are dropped.
  if (waitOne(a.h_SocketBufferFreeSemaphore, static_cast<std::uint32_t>(10000)) != 0) return false;
  const WORD w = a.w_SocketWriteIndex;
  if (!jpeg.empty())
    std::memcpy(a.lp_SocketBuffer + std::size_t{w} * SOCKET_BUFFER_SIZE, jpeg.data(),
                std::min(jpeg.size(), SOCKET_BUFFER_SIZE));
  a.lp_SocketFrameInfo[w] = info;
  // The write index wraps modulo the slot count, so with 2 slots it goes 0, 1, 0.
  a.w_SocketWriteIndex = static_cast<WORD>((w + 1) % a.w_SocketBufferCount);
  return releaseSemaphore(a.h_SocketBufferFilledSemaphore, 1);
}

}  // namespace tavix::stream::test
