#include "app/system_buffers.h"

#include <atomic>
#include <new>

#include "app/kernel_object.h"
#include "app/session_resources.h"
#include "app/worker_threads.h"

namespace {

std::atomic<int> gFailFrom{-1};

template <typename T>
T* allocate(std::size_t count, int& index) {
  const int failFrom = gFailFrom.load();
  const bool refuse = failFrom >= 0 && index >= failFrom;
  ++index;
  return refuse ? nullptr : new (std::nothrow) T[count];
}

template <typename T>
void release(T*& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

}  // namespace

void SetBufferAllocationFailureFrom(int n) { gFailFrom = n; }

BOOL AllocateSystemBuffer() {
  KernelObject& app = *g_lpApp;
  int index = 0;
  app.lp_SocketBuffer = allocate<BYTE>(kSocketBufferCount * SOCKET_BUFFER_SIZE, index);
  app.lp_ComposeBuffer = allocate<BYTE>(IMAGE_BUFFER_SIZE, index);
  app.lp_ImageBuffer = allocate<BYTE>(kImageBufferCount * IMAGE_BUFFER_SIZE, index);
  app.lp_SocketFrameInfo = allocate<SocketFrameInfo>(kSocketBufferCount, index);
  app.lp_DrawBuffer = allocate<BYTE>(IMAGE_BUFFER_SIZE, index);
  app.lp_ImageScratch = allocate<BYTE>(kImageScratchSize, index);
  app.lp_FrameScratch = allocate<BYTE>(kFrameScratchSize, index);
  app.lp_PreviewBuffer = allocate<BYTE>(IMAGE_BUFFER_SIZE, index);

  // Every user expects all buffers to exist, so each one is checked.
  if (!app.lp_SocketBuffer || !app.lp_ComposeBuffer || !app.lp_ImageBuffer || !app.lp_SocketFrameInfo ||
      !app.lp_DrawBuffer || !app.lp_ImageScratch || !app.lp_FrameScratch || !app.lp_PreviewBuffer) {
    return 0;
  }

  app.w_SocketBufferCount = kSocketBufferCount;
  app.w_ImageBufferCount = kImageBufferCount;
  app.w_SocketWriteIndex = 0;
  app.w_SocketReadIndex = 0;
  app.w_TesselMp4DecodeIndex = 0;
  app.w_ImageWriteIndex = 0;
  return 1;
}

BOOL FreeSystemBuffer() {
  KernelObject& app = *g_lpApp;
  release(app.lp_ComposeBuffer);
  release(app.lp_ImageBuffer);
  release(app.lp_ScreenBuffer);
  release(app.lp_SocketBuffer);
  release(app.lp_SocketFrameInfo);
  release(app.lp_PreviewBuffer);
  release(app.lp_DrawBuffer);
  release(app.lp_ImageScratch);
  release(app.lp_FrameScratch);
  return 1;
}

BOOL InitialSemaphore() {
  std::lock_guard guard(SessionResourceMutex());
  KernelObject& app = *g_lpApp;
  const long sockets = app.w_SocketBufferCount;
  const long images = app.w_ImageBufferCount;
  using tavix::platform::createSemaphore;
  StoreHandleMember(app.h_SocketBufferFreeSemaphore, createSemaphore(sockets - 1, sockets - 1));
  StoreHandleMember(app.h_SocketBufferFilledSemaphore, createSemaphore(0, sockets - 1));
  StoreHandleMember(app.h_ImageBufferFreeSemaphore, createSemaphore(images, images));
  StoreHandleMember(app.h_ImageBufferFilledSemaphore, createSemaphore(0, images));
  StoreHandleMember(app.h_PreviewReadySemaphore, createSemaphore(0, 1));
  return 1;
}

BOOL CloseSemaphores() {
  std::lock_guard guard(SessionResourceMutex());
  KernelObject& app = *g_lpApp;
  CloseHandleMember(app.h_SocketBufferFreeSemaphore);
  CloseHandleMember(app.h_SocketBufferFilledSemaphore);
  CloseHandleMember(app.h_ImageBufferFreeSemaphore);
  CloseHandleMember(app.h_ImageBufferFilledSemaphore);
  CloseHandleMember(app.h_PreviewReadySemaphore);
  return 1;
}
