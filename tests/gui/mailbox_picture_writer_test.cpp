#include "gui/mailbox_picture_writer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <vector>

namespace tavix::gui {
namespace {

// A bottom-up picture whose pixel (x, buffer row r) is blue x, green r, red 200.
std::vector<BYTE> Picture(int width, int height) {
  std::vector<BYTE> rows(static_cast<std::size_t>(width) * height * 3);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &rows[(static_cast<std::size_t>(r) * width + x) * 3];
      p[0] = static_cast<BYTE>(x);
      p[1] = static_cast<BYTE>(r);
      p[2] = 200;
    }
  return rows;
}

TEST(PublishPicture, TurnsTheRowsTopDownAndClipsToTheTopLeft) {
  FrameMailbox mailbox;
  const std::vector<BYTE> rows = Picture(5, 4);
  EXPECT_TRUE(PublishPicture(mailbox, {rows.data(), 5, 4, false}, QPoint(7, 9), QSize(3, 10)));
  const VideoFrame& frame = mailbox.takeNewest();
  ASSERT_EQ(frame.image.size(), QSize(3, 4));
  EXPECT_EQ(frame.origin, QPoint(7, 9));
  EXPECT_FALSE(frame.fullScreen);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(frame.image.pixelColor(x, y), QColor(200, 3 - y, x)) << x << "," << y;
}

TEST(PublishPicture, AsksOneRepaintUntilTheWindowAcknowledges) {
  FrameMailbox mailbox;
  const std::vector<BYTE> rows = Picture(4, 2);
  EXPECT_TRUE(PublishPicture(mailbox, {rows.data(), 4, 2, true}, QPoint(0, 0), QSize(4, 2)));
  EXPECT_FALSE(PublishPicture(mailbox, {rows.data(), 4, 2, true}, QPoint(0, 0), QSize(4, 2)));
  mailbox.acknowledge();
  EXPECT_TRUE(mailbox.takeNewest().fullScreen);
  EXPECT_TRUE(PublishPicture(mailbox, {rows.data(), 4, 2, true}, QPoint(0, 0), QSize(4, 2)));
  EXPECT_EQ(mailbox.dropped(), 1u);
}

}  // namespace
}  // namespace tavix::gui
