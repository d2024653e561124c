/*
 * Tests the pure helpers behind the flat button, with no widget made: shifting and darkening a
 * colour, turning it grey, deriving grey, dark and masked images that keep a transparent key
 * colour, placing an image and caption per alignment, and deciding which links may be opened. Each
 * test feeds values and compares them with results worked out by hand.
 */
#include "gui/flat_button_rules.h"

#include <gtest/gtest.h>

using namespace tavix::gui;

namespace {

struct ShiftCase {
  QRgb colour;
  int shade;
  QRgb shifted;
};

// The shade shrinks until no channel leaves 0..255, and all channels move by the same amount:
// 250,100,100 shifted by +255 can move only +5, giving 255,105,105; shifted by -255 it can move
// only -100, giving 150,0,0. Black cannot go down nor white up.
TEST(FlatButtonColours, ShiftStopsWhereAChannelWouldLeaveItsRange) {
  const ShiftCase cases[] = {
      {qRgb(250, 100, 100), 255, qRgb(255, 105, 105)},
      {qRgb(250, 100, 100), -255, qRgb(150, 0, 0)},
      {qRgb(10, 20, 30), 5, qRgb(15, 25, 35)},
      {qRgb(10, 20, 30), -5, qRgb(5, 15, 25)},
      {qRgb(0, 0, 0), -1, qRgb(0, 0, 0)},
      {qRgb(255, 255, 255), 1, qRgb(255, 255, 255)},
  };
  for (const ShiftCase& c : cases) EXPECT_EQ(ShiftedColour(c.colour, c.shade), c.shifted) << c.shade;
}

struct DarkenCase {
  double factor;
  QRgb darkened;
};

// Each channel is multiplied by 1 - factor and truncated: with 0.25, 201 gives 150.75, so 150, 100
// gives 75, and 3 gives 2.25, so 2. Factor 1 gives black; 0, negative values and values above 1
// leave the colour as it was.
TEST(FlatButtonColours, DarkenTruncatesAndIgnoresFactorsOutsideTheUnitRange) {
  const QRgb colour = qRgb(201, 100, 3);
  const DarkenCase cases[] = {{0.25, qRgb(150, 75, 2)}, {1.0, qRgb(0, 0, 0)}, {0.0, colour}, {-0.5, colour}, {1.5, colour}};
  for (const DarkenCase& c : cases) EXPECT_EQ(Darken(colour, c.factor), c.darkened) << c.factor;
}

// The channels are weighted and truncated: 255 × 0.299 gives 76, 255 × 0.587 gives 149, 255 ×
// 0.114 gives 29, written to all three channels.
TEST(FlatButtonColours, GreyWeighsTheChannels) {
  EXPECT_EQ(Grey(qRgb(255, 0, 0)), qRgb(76, 76, 76));
  EXPECT_EQ(Grey(qRgb(0, 255, 0)), qRgb(149, 149, 149));
  EXPECT_EQ(Grey(qRgb(0, 0, 255)), qRgb(29, 29, 29));
}

TEST(FlatButtonColours, GeneratedImagesKeepTransparentPixelsAndMasksClearThem) {
  QImage image(2, 1, QImage::Format_RGB32);
  image.setPixel(0, 0, qRgb(255, 0, 0));
  image.setPixel(1, 0, qRgb(200, 100, 40));
  const QImage grey = GreyImage(image, qRgb(255, 0, 0));
  const QImage dark = DarkImage(image, qRgb(255, 0, 0));
  // The key pixel keeps its colour in the grey and dark images, so it still reads as transparent;
  // only RGB is compared, since alpha may differ.
  EXPECT_EQ(grey.pixel(0, 0) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);
  EXPECT_EQ(grey.pixel(1, 0), Grey(qRgb(200, 100, 40)));
  EXPECT_EQ(dark.pixel(0, 0) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);
  // Darkened by a quarter: 200, 100 and 40 become 150, 75 and 30.
  EXPECT_EQ(dark.pixel(1, 0), qRgb(150, 75, 30));
  const QImage masked = MaskedImage(image, qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 0);
  EXPECT_EQ(masked.pixel(1, 0), qRgb(200, 100, 40));
}

struct LayoutCase {
  int alignment;
  bool caption;
  QRect image;
  QRect captionRect;
};

TEST(FlatButtonLayout, ImageAndCaptionPerAlignment) {
  const QRect item(0, 0, 100, 40);
  const QSize size(16, 10);
  const QPoint margin(3, 3);
  // For a 100 × 40 item, a 16 × 10 image and margin 3: alignment 0 puts the image at x 3 and y (40
  // - 10) / 2 = 15, with the caption from 3 + 16 + 3 = 22; alignment 1 centres it at x (100 - 16)
  // / 2 = 42, top margin 3, caption from y 13; alignment 2 puts it at 100 - 3 - 16 = 81, caption
  // from 3 to 80. Alignment 3 puts the image at the origin and gives the caption the whole item.
  const LayoutCase cases[] = {
      {0, true, QRect(3, 15, 16, 10), QRect(QPoint(22, 0), QPoint(99, 39))},
      {0, false, QRect(42, 15, 16, 10), item},
      {1, true, QRect(42, 3, 16, 10), QRect(QPoint(0, 13), QPoint(99, 39))},
      {1, false, QRect(42, 15, 16, 10), item},
      {2, true, QRect(81, 15, 16, 10), QRect(QPoint(3, 0), QPoint(80, 39))},
      {2, false, QRect(42, 0, 16, 10), item},
      {3, true, QRect(0, 0, 16, 10), item},
      {3, false, QRect(0, 0, 16, 10), item},
  };
  for (const LayoutCase& c : cases) {
    const ImagePlacement place = LayoutImage(item, size, c.alignment, c.caption, margin, {});
    EXPECT_EQ(place.image, c.image) << c.alignment << " caption " << c.caption;
    EXPECT_EQ(place.caption, c.captionRect) << c.alignment << " caption " << c.caption;
  }
  // The last argument offsets the image, here by one pixel each way: 3,15 becomes 4,16.
  EXPECT_EQ(LayoutImage(item, size, 0, true, margin, {1, 1}).image, QRect(4, 16, 16, 10));
}

struct LinkCase {
  const char* link;
  bool opened;
};

TEST(FlatButtonLinks, OnlyWebAddressesAreOpened) {
  // Only http and https with a host are opened, whatever the scheme's case; any other scheme, a
  // bare path, an empty text or a host-less http address is refused.
  const LinkCase cases[] = {
      {"http://127.0.0.1/help", true},   {"https://127.0.0.1:8443/a?b=c", true}, {"HTTP://127.0.0.1/", true},
      {"file:///etc/passwd", false},     {"/usr/bin/xterm", false},              {"mailto:a@b.c", false},
      {"javascript:alert(1)", false},    {"smb://127.0.0.1/share", false},       {"http:///nohost", false},
      {"", false},                       {"ftp://127.0.0.1/", false},
  };
  for (const LinkCase& c : cases) EXPECT_EQ(IsOpenableLink(QString::fromLatin1(c.link)), c.opened) << c.link;
}

}  // namespace
