/*
 * Tests a mailbox that passes pictures from a drawing thread to a reader. The writer fills
 * writeSlot() and calls publish(); the reader calls takeNewest() and then acknowledge(). The tests
 * check that only the newest picture reaches the reader, that publish() asks for one repaint until
 * acknowledged, and that a lagging reader never sees more buffers than kSlots.
 */
#include "gui/frame_mailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

void drawFrame(tavix::gui::FrameMailbox& mailbox, int value) {
  auto& slot = mailbox.writeSlot();
  // The image is made only when the slot has none of this size, so a reused slot keeps its buffer
  // and the last test can count distinct buffers.
  if (slot.image.size() != QSize(8, 4)) slot.image = QImage(8, 4, QImage::Format_RGB32);
  // The mask keeps red in range: frame 300 paints red 44, while its origin still says 300.
  slot.image.fill(qRgb(value & 0xFF, 0, 0));
  slot.origin = QPoint(value, 0);
}

TEST(FrameMailbox, TheReaderGetsTheNewestPictureAndOlderOnesAreDropped) {
  tavix::gui::FrameMailbox mailbox;
  EXPECT_TRUE(mailbox.takeNewest().image.isNull());
  for (int i = 1; i <= 5; ++i) {
    drawFrame(mailbox, i);
    mailbox.publish();
  }
  const auto& frame = mailbox.takeNewest();
  EXPECT_EQ(frame.origin.x(), 5);
  EXPECT_EQ(frame.sequence, 5u);
  // Five publishes with no read between them leave frames 1 to 4 replaced unread.
  EXPECT_EQ(mailbox.dropped(), 4u);
  // Nothing new: the reader keeps its picture.
  EXPECT_EQ(mailbox.takeNewest().sequence, 5u);
}

TEST(FrameMailbox, AsksForOneRepaintUntilTheGuiAcknowledges) {
  tavix::gui::FrameMailbox mailbox;
  drawFrame(mailbox, 1);
  EXPECT_TRUE(mailbox.publish());
  drawFrame(mailbox, 2);
  EXPECT_FALSE(mailbox.publish());
  mailbox.acknowledge();
  drawFrame(mailbox, 3);
  EXPECT_TRUE(mailbox.publish());
}

TEST(FrameMailbox, NeverHoldsMoreThanItsSlotsWhileTheReaderLags) {
  tavix::gui::FrameMailbox mailbox;
  std::atomic<bool> done{false};
  std::set<const uchar*> buffers;
  std::thread writer([&] {
    for (int i = 1; i <= 2000; ++i) {
      drawFrame(mailbox, i);
      mailbox.publish();
    }
    done = true;
  });
  std::uint64_t last = 0;
  int reads = 0;
  // reads == 0 forces at least one pass if the writer finishes first. The million cap ends the
  // loop should done never turn true.
  while (!done.load() || reads == 0) {
    const auto& frame = mailbox.takeNewest();
    if (!frame.image.isNull()) {
      EXPECT_GE(frame.sequence, last);
      last = frame.sequence;
      // Every picture is whole: one colour from the first pixel to the last.
      EXPECT_EQ(frame.image.pixel(0, 0), frame.image.pixel(7, 3));
      buffers.insert(frame.image.constBits());
      mailbox.acknowledge();
    }
    ++reads;
    if (reads > 1'000'000) break;
  }
  writer.join();
  EXPECT_EQ(mailbox.takeNewest().sequence, 2000u);
  EXPECT_LE(buffers.size(), static_cast<std::size_t>(tavix::gui::FrameMailbox::kSlots));
}

}  // namespace
