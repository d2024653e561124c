#include "sysdlg/pages/dvr/detection_preview.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/kernel_object.h"
#include "app/system_buffers.h"
#include "net/scoped_kernel_object.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "support_qt/process_events_until.h"

namespace tp = tavix::platform;

namespace {

TEST(DetectionPreview, AStopBetweenAPictureAndTheNextRequestRaisesNoRequest) {
  tavix::test::ScopedKernelObject app;
  std::vector<BYTE> buffer(tavix::app::kPreviewBufferSize);
  app->lp_PreviewBuffer = buffer.data();
  app->h_PreviewReadySemaphore = tp::createSemaphore(0, 1);
  const tp::Handle pictureTaken = tp::createEvent(true, false);
  // Runs on the preview thread after the picture, before the next request. The request is marked
  // up here, so the moment Stop() takes it down shows; the thread goes on only after that. Stop()
  // asks the thread to stop first, which ends the sleep, and takes the request down right after.
  tavix::sysdlg::DetectionPreview preview(*app, [&] {
    app->f_PreviewRequest = 1;
    tp::setEvent(pictureTaken);
    tp::sleepMs(20000);
    for (int spin = 0; spin < 10'000'000 && app->f_PreviewRequest.load() != 0; ++spin) std::this_thread::yield();
  });
  ASSERT_TRUE(preview.Start());
  ASSERT_TRUE(tavix::test::processEventsUntil([&] { return app->f_PreviewRequest.load() != 0; }));
  // The drawing's side of one picture.
  app->w_PreviewWidth = 320;
  app->w_PreviewHeight = 228;
  app->f_PreviewRequest = 0;
  ASSERT_TRUE(tp::releaseSemaphore(app->h_PreviewReadySemaphore, 1));
  ASSERT_EQ(tp::waitOne(pictureTaken, 20000), 0);

  preview.Stop();
  EXPECT_EQ(app->f_PreviewRequest.load(), 0);
  ASSERT_TRUE(preview.picture().has_value());
  EXPECT_EQ(preview.picture()->width, 320);
}

}  // namespace
