#include "gui/mailbox_picture_writer.h"

#include <gtest/gtest.h>

#include <QColor>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "resize/fast_path_level.h"
#include "resize/resize.h"
#include "support/noisy_picture.h"

using tavix::app::VideoPicture;

namespace tavix::gui {
namespace {

constexpr resize::FastPathLevel kLevels[] = {resize::FastPathLevel::kScalar, resize::FastPathLevel::kSsse3,
                                             resize::FastPathLevel::kAvx2};

// A bottom-up picture whose pixel (x, buffer row r) is blue x, green r, red 200.
std::vector<BYTE> MailboxPicture(int width, int height) {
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

// The window reserves memory for a screen-sized picture before the first switch: pictures
// of the window's size and the screen's then lie in it, however the sizes alternate.
TEST(PublishPicture, PicturesUpToTheReservedSizeUseTheSlotsOwnMemory) {
  constexpr int kScreenWidth = 320;
  constexpr int kScreenHeight = 240;
  FrameMailbox mailbox;
  mailbox.reserve(std::size_t{kScreenWidth} * kScreenHeight * 4);
  const std::vector<BYTE> rows = MailboxPicture(64, 48);
  struct Case {
    bool fullScreen;
    QSize clip;
  };
  const Case kCases[] = {{false, QSize(64, 48)}, {true, QSize(kScreenWidth, kScreenHeight)}, {false, QSize(64, 48)},
                         {true, QSize(kScreenWidth, kScreenHeight)}, {true, QSize(kScreenWidth, kScreenHeight)}};
  for (const auto& c : kCases) {
    const VideoPicture picture{rows.data(), 64, 48, c.fullScreen, c.fullScreen ? kScreenWidth : 0,
                               c.fullScreen ? kScreenHeight : 0};
    PublishPicture(mailbox, picture, QPoint(0, 0), c.clip);
    const VideoFrame& frame = mailbox.takeNewest();
    ASSERT_EQ(frame.image.size(), c.clip) << c.fullScreen;
    ASSERT_TRUE(frame.memory) << c.fullScreen;
    EXPECT_EQ(frame.image.constBits(), reinterpret_cast<const uchar*>(frame.memory->data())) << c.fullScreen;
    EXPECT_EQ(frame.image.pixel(0, 0), qRgb(200, 47, 0)) << c.fullScreen;
  }
  // A picture larger than the reserve still gets memory of its own.
  const std::vector<BYTE> large = MailboxPicture(400, 300);
  PublishPicture(mailbox, {large.data(), 400, 300, false}, QPoint(0, 0), QSize(400, 300));
  const VideoFrame& frame = mailbox.takeNewest();
  EXPECT_EQ(frame.image.size(), QSize(400, 300));
  EXPECT_EQ(frame.image.pixel(399, 0), qRgb(200, 299, 399 & 0xFF));
}

// Widths around the four-pixel steps of the vector copy, clipped and not, at every level the
// processor has.
TEST(PublishPicture, TurnsTheRowsTopDownAndClipsToTheTopLeft) {
  struct Case {
    int width, height;
    QSize clip;
  };
  const Case kCases[] = {{5, 4, QSize(3, 10)},   {6, 2, QSize(6, 2)},   {7, 3, QSize(7, 2)},
                         {10, 2, QSize(10, 2)}, {11, 3, QSize(11, 3)}, {19, 2, QSize(19, 2)},
                         {37, 5, QSize(100, 5)}};
  for (const auto level : kLevels) {
    if (level > resize::SupportedFastPathLevel()) continue;
    resize::SetFastPathLevel(level);
    for (const auto& c : kCases) {
      FrameMailbox mailbox;
      const std::vector<BYTE> rows = MailboxPicture(c.width, c.height);
      PublishPicture(mailbox, {rows.data(), c.width, c.height, false}, QPoint(7, 9), c.clip);
      const VideoFrame& frame = mailbox.takeNewest();
      const QSize size(std::min(c.width, c.clip.width()), std::min(c.height, c.clip.height()));
      ASSERT_EQ(frame.image.size(), size) << c.width;
      EXPECT_EQ(frame.origin, QPoint(7, 9));
      EXPECT_FALSE(frame.fullScreen);
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
          EXPECT_EQ(frame.image.pixel(x, y), qRgb(200, c.height - 1 - y, x)) << c.width << ": " << x << "," << y;
    }
  }
  resize::SetFastPathLevel(resize::SupportedFastPathLevel());
}

// The full-screen zoom done while copying gives the resize engine's own nearest zoom, turned top
// down: screen sizes with repeated and skipped lines and columns, clipped, odd sizes whose last
// four pixels overlap the ones before, rows narrower than a 16-byte load, a shrink too strong for
// one load per four pixels, and a picture too wide to learn the map of, which the engine zooms
// itself.
TEST(PublishPicture, ZoomsAsTheResizeEngineDoes) {
  struct Case {
    int width, height, zoomWidth, zoomHeight;
    QSize clip;
  };
  const Case kCases[] = {{704, 480, 1920, 1080, QSize(1920, 1080)},
                         {352, 240, 1366, 768, QSize(1366, 768)},
                         {720, 576, 640, 400, QSize(640, 400)},
                         {704, 480, 1920, 1080, QSize(1000, 700)},
                         {703, 479, 1921, 1081, QSize(1921, 1081)},
                         {13, 7, 41, 17, QSize(41, 17)},
                         {6, 2, 7, 5, QSize(7, 5)},
                         {5, 3, 9, 4, QSize(9, 4)},
                         {3, 2, 3, 9, QSize(3, 9)},
                         {800, 4, 150, 9, QSize(150, 9)},
                         {5000, 3, 90, 7, QSize(90, 7)}};
  for (const auto level : kLevels) {
    if (level > resize::SupportedFastPathLevel()) continue;
    resize::SetFastPathLevel(level);
    for (const auto& c : kCases) {
      const std::vector<BYTE> rows = tavix::test::noisyPicture(c.width, c.height);
      std::vector<BYTE> zoomed(static_cast<std::size_t>(c.zoomWidth) * c.zoomHeight * 3);
      ASSERT_EQ(vazeZedavu_8u_C3R(rows.data(), {c.width, c.height}, c.width * 3, {0, 0, c.width, c.height},
                                  zoomed.data(), c.zoomWidth * 3, {c.zoomWidth, c.zoomHeight},
                                  static_cast<double>(c.zoomWidth) / c.width,
                                  static_cast<double>(c.zoomHeight) / c.height, kInterNearest),
                0);
      FrameMailbox mailbox;
      VideoPicture picture{rows.data(), c.width, c.height, true};
      picture.zoomWidth = c.zoomWidth;
      picture.zoomHeight = c.zoomHeight;
      PublishPicture(mailbox, picture, QPoint(0, 0), c.clip);
      const VideoFrame& frame = mailbox.takeNewest();
      ASSERT_EQ(frame.image.size(), c.clip) << c.width;
      int wrong = 0;
      for (int y = 0; y < c.clip.height(); ++y)
        for (int x = 0; x < c.clip.width(); ++x) {
          const BYTE* p = &zoomed[(static_cast<std::size_t>(c.zoomHeight - 1 - y) * c.zoomWidth + x) * 3];
          wrong += frame.image.pixel(x, y) != qRgb(p[2], p[1], p[0]) ? 1 : 0;
        }
      EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " -> " << c.zoomWidth << "x" << c.zoomHeight;
    }
  }
  resize::SetFastPathLevel(resize::SupportedFastPathLevel());
}

// A screen-sized picture lives in memory the image itself frees: a copy the window still holds
// keeps its pixels while the writer fills its slot again and again, and outlives the mailbox.
TEST(PublishPicture, KeepsAHeldScreenPictureWhileTheWriterGoesOn) {
  const std::vector<BYTE> first = tavix::test::noisyPicture(704, 480);
  const std::vector<BYTE> second = tavix::test::noisyPicture(704, 480);
  std::vector<BYTE> other(second.rbegin(), second.rend());
  VideoPicture picture{first.data(), 704, 480, true};
  picture.zoomWidth = 1920;
  picture.zoomHeight = 1080;
  QImage held;
  QImage expected;
  {
    FrameMailbox mailbox;
    PublishPicture(mailbox, picture, QPoint(0, 0), QSize(1920, 1080));
    held = mailbox.takeNewest().image;
    expected = held.copy();
    picture.rows = other.data();
    for (int i = 0; i < FrameMailbox::kSlots + 1; ++i) {
      PublishPicture(mailbox, picture, QPoint(0, 0), QSize(1920, 1080));
      EXPECT_NE(mailbox.takeNewest().image, expected);
    }
    mailbox.clear();
  }
  EXPECT_EQ(held, expected);
}

TEST(PublishPicture, AsksOneRepaintUntilTheWindowAcknowledges) {
  FrameMailbox mailbox;
  const std::vector<BYTE> rows = MailboxPicture(4, 2);
  EXPECT_TRUE(PublishPicture(mailbox, {rows.data(), 4, 2, true}, QPoint(0, 0), QSize(4, 2)));
  EXPECT_FALSE(PublishPicture(mailbox, {rows.data(), 4, 2, true}, QPoint(0, 0), QSize(4, 2)));
  mailbox.acknowledge();
  EXPECT_TRUE(mailbox.takeNewest().fullScreen);
  EXPECT_TRUE(PublishPicture(mailbox, {rows.data(), 4, 2, true}, QPoint(0, 0), QSize(4, 2)));
  EXPECT_EQ(mailbox.dropped(), 1u);
}

}  // namespace
}  // namespace tavix::gui
