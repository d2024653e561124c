/*
 * Builds and tears down the session's shared buffers and ring semaphores in g_lpApp.
 * AllocateSystemBuffer must run first, because it sets w_SocketBufferCount and w_ImageBufferCount,
 * which InitialSemaphore reads to size the semaphores. The plain and picture allocations go
 * through two helpers that share a running index, so a test can make every allocation from a
 * chosen one onward fail. The frame ring's and the recorders' own buffers do not count toward that
 * index. FreeSystemBuffer and CloseSemaphores undo the two set-up calls.
 */
#include "app/system_buffers.h"

#include <atomic>
#include <new>

#include "app/kernel_object.h"
#include "app/session_resources.h"
#include "app/worker_threads.h"
#include "platform/picture_memory.h"
#include "settings/system_config.h"

using tavix::app::kFrameScratchSize;
using tavix::app::kImageBufferCount;
using tavix::app::kImageScratchSize;
using tavix::app::kPreviewBufferSize;
using tavix::app::kSocketBufferCount;
using tavix::app::SessionResourceMutex;
using tavix::CloseHandleMember;
using tavix::StoreHandleMember;

namespace {

// A value of -1 means nothing is refused; any other value is the allocation index from which every
// allocation returns null.
std::atomic<int> gFailFrom{-1};

template <typename T>
T* allocate(std::size_t count, int& index) {
  const int failFrom = gFailFrom.load();
  // The index advances even for a refused allocation, so the positions stay fixed. With gFailFrom
  // 4, socket 0, compose 1, image 2 and frame info 3 succeed, while draw 4, image scratch 5, frame
  // scratch 6 and preview 7 are null.
  const bool refuse = failFrom >= 0 && index >= failFrom;
  ++index;
  // The nothrow form returns null instead of throwing, so a failed allocation reaches the check in
  // AllocateSystemBuffer.
  return refuse ? nullptr : new (std::nothrow) T[count];
}

// The buffers every frame's picture sweeps whole.
BYTE* allocatePicture(std::size_t bytes, int& index) {
  const int failFrom = gFailFrom.load();
  const bool refuse = failFrom >= 0 && index >= failFrom;
  ++index;
  return refuse ? nullptr : reinterpret_cast<BYTE*>(tavix::platform::allocatePictureMemory(bytes));
}

void releasePicture(BYTE*& buffer) {
  tavix::platform::freePictureMemory(reinterpret_cast<std::byte*>(buffer));
  buffer = nullptr;
}

template <typename T>
void release(T*& buffer) {
  // delete[] of a null pointer does nothing, so a member that was never allocated or was already
  // freed may be passed again.
  delete[] buffer;
  buffer = nullptr;
}

}  // namespace

namespace tavix::app {

void SetBufferAllocationFailureFrom(int n) { gFailFrom = n; }

}  // namespace tavix::app

BOOL AllocateSystemBuffer() {
  KernelObject& app = *g_lpApp;
  int index = 0;
  // Every allocation runs before any check. A failure in the middle therefore still leaves the
  // later buffers allocated, and FreeSystemBuffer releases them.
  app.lp_SocketBuffer = allocate<BYTE>(kSocketBufferCount * SOCKET_BUFFER_SIZE, index);
  app.lp_ComposeBuffer = allocate<BYTE>(IMAGE_BUFFER_SIZE, index);
  app.lp_ImageBuffer = allocatePicture(kImageBufferCount * IMAGE_BUFFER_SIZE, index);
  app.lp_SocketFrameInfo = allocate<SocketFrameInfo>(kSocketBufferCount, index);
  // The && chain stops at the first part that fails, so the parts after it are not asked to
  // allocate.
  const bool recorders = app.C_FrameRing.Allocate() && app.C_AlarmRecord.AllocateBuffer() &&
                         app.C_UserRecord.AllocateBuffer() && app.C_SchRecord.AllocateBuffer();
  app.lp_DrawBuffer = allocatePicture(DRAW_BUFFER_SIZE, index);
  app.lp_ImageScratch = allocate<BYTE>(kImageScratchSize, index);
  app.lp_FrameScratch = allocate<BYTE>(kFrameScratchSize, index);
  app.lp_PreviewBuffer = allocate<BYTE>(kPreviewBufferSize, index);

  // Every user expects all buffers to exist, so each one is checked.
  if (!app.lp_SocketBuffer || !app.lp_ComposeBuffer || !app.lp_ImageBuffer || !app.lp_SocketFrameInfo ||
      !recorders || !app.lp_DrawBuffer || !app.lp_ImageScratch || !app.lp_FrameScratch || !app.lp_PreviewBuffer) {
    return 0;
  }

  // Counts and indices are set only on success; after a failure they keep their earlier values.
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
  // Each release helper sets its member to null, so a second call finds no plain buffer left to
  // delete.
  release(app.lp_ComposeBuffer);
  releasePicture(app.lp_ImageBuffer);
  release(app.lp_ScreenBuffer);
  release(app.lp_SocketBuffer);
  release(app.lp_SocketFrameInfo);
  release(app.lp_PreviewBuffer);
  app.C_FrameRing.Free();
  app.C_AlarmRecord.FreeBuffer();
  app.C_UserRecord.FreeBuffer();
  app.C_SchRecord.FreeBuffer();
  g_AlarmDB.AlarmDB_FreeBuffer();
  releasePicture(app.lp_DrawBuffer);
  release(app.lp_ImageScratch);
  release(app.lp_FrameScratch);
  return 1;
}

BOOL InitialSemaphore() {
  // The same mutex is held in CloseSemaphores, so creating and closing one session's handles do
  // not interleave.
  std::lock_guard guard(SessionResourceMutex());
  KernelObject& app = *g_lpApp;
  const long sockets = app.w_SocketBufferCount;
  const long images = app.w_ImageBufferCount;
  using tavix::platform::createSemaphore;
  // One socket slot is left out of both counts. With kSocketBufferCount 2, the free semaphore
  // starts at 1, and neither semaphore can rise above 1.
  StoreHandleMember(app.h_SocketBufferFreeSemaphore, createSemaphore(sockets - 1, sockets - 1));
  StoreHandleMember(app.h_SocketBufferFilledSemaphore, createSemaphore(0, sockets - 1));
  // All picture slots start free and none filled. With kImageBufferCount 1, each semaphore holds
  // at most 1.
  StoreHandleMember(app.h_ImageBufferFreeSemaphore, createSemaphore(images, images));
  StoreHandleMember(app.h_ImageBufferFilledSemaphore, createSemaphore(0, images));
  StoreHandleMember(app.h_PreviewReadySemaphore, createSemaphore(0, 1));
  const bool recorders =
      app.C_AlarmRecord.CreateResource() && app.C_UserRecord.CreateResource() && app.C_SchRecord.CreateResource();
  // All five semaphores are stored before this check, so any that were created stay in place for
  // CloseSemaphores even when another failed.
  return recorders && app.h_SocketBufferFreeSemaphore && app.h_SocketBufferFilledSemaphore &&
                 app.h_ImageBufferFreeSemaphore && app.h_ImageBufferFilledSemaphore && app.h_PreviewReadySemaphore
             ? 1
             : 0;
}

BOOL CloseSemaphores() {
  std::lock_guard guard(SessionResourceMutex());
  KernelObject& app = *g_lpApp;
  CloseHandleMember(app.h_SocketBufferFreeSemaphore);
  CloseHandleMember(app.h_SocketBufferFilledSemaphore);
  CloseHandleMember(app.h_ImageBufferFreeSemaphore);
  CloseHandleMember(app.h_ImageBufferFilledSemaphore);
  CloseHandleMember(app.h_PreviewReadySemaphore);
  app.C_AlarmRecord.CloseResource();
  app.C_UserRecord.CloseResource();
  app.C_SchRecord.CloseResource();
  return 1;
}
