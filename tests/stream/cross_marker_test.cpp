/*
 * Tests DrawCrossMarker, which draws a 17x17 cross with corner brackets centred on a point into a
 * picture of 3 bytes per pixel. The expected pixels come from a text map of the marker, placed
 * with its centre at buffer row height - centreY and clipped to the picture. The drawn pixels are
 * those whose bytes differ from a 0x5A background.
 */
#include "stream/cross_marker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The marker around its centre, one text line per buffer row from centre row - 8 to + 8, columns
// from centre - 8 to + 8.
constexpr std::string_view kMarker[17] = {
    "####...###...####", "#......###......#", "#......###......#", "#......###......#", ".......###.......",
    ".......###.......", ".......###.......", "#################", "#################", "#################",
    ".......###.......", ".......###.......", ".......###.......", "#......###......#", "#......###......#",
    "#......###......#", "####...###...####",
};

using Pixels = std::set<std::pair<int, int>>;  // (column, buffer row)

Pixels ExpectedPixels(int width, int height, int centreX, int centreY) {
  Pixels pixels;
  // The centre's y counts up from the buffer's end: for height 19 and centreY 10 the centre is in
  // buffer row 9, the pixel PutsTheColourBytesInOrder checks at (9*19+9)*3.
  const int row = height - centreY;
  for (int r = 0; r < 17; ++r)
    for (int c = 0; c < 17; ++c) {
      const int x = centreX - 8 + c, y = row - 8 + r;
      if (kMarker[r][c] == '#' && x >= 0 && x < width && y >= 0 && y < height) pixels.insert({x, y});
    }
  return pixels;
}

// Pixels whose bytes differ from the 0x5A background.
Pixels Drawn(const std::vector<std::uint8_t>& picture, int width, int height) {
  Pixels pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
      if (p[0] != 0x5A || p[1] != 0x5A || p[2] != 0x5A) pixels.insert({x, y});
    }
  return pixels;
}

struct Case {
  const char* name;
  int width, height, centreX, centreY;
  std::size_t pixels;
};

// Counts are the map's '#' cells left inside the picture. The whole marker has 121
// (11+15+9+51+9+15+11 by bands of rows). Centre (18,0) puts every cell beyond the right edge of a
// 10x10 picture, giving 0.
constexpr Case kCases[] = {
    {"whole, one line above the centre", 19, 19, 9, 10, 121},
    {"clipped at the top-left corner", 10, 10, 3, 3, 51},
    {"clipped at the bottom-left corner", 12, 12, 0, 12, 39},
    {"clipped at the right edge", 20, 20, 19, 10, 69},
    {"wholly outside", 10, 10, 18, 0, 0},
};

TEST(DrawCrossMarker, WritesExactlyTheMarkerPixelsInsideThePicture) {
  for (const auto& c : kCases) {
    // A picture exactly its size: any write outside it is caught by the address sanitizer.
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(c.width) * c.height * 3, 0x5A);
    // The last arguments 2, 7 and 9 are the same in every case; the call returns 1 even when
    // nothing lands inside.
    EXPECT_EQ(DrawCrossMarker(picture.data(), c.width, c.height, 0xFF0000, 2, c.centreX, c.centreY, 7, 9), 1);
    const Pixels want = ExpectedPixels(c.width, c.height, c.centreX, c.centreY);
    EXPECT_EQ(Drawn(picture, c.width, c.height), want) << c.name;
    EXPECT_EQ(want.size(), c.pixels) << c.name;
  }
}

// Colour 0x00112233 is stored low byte first as 0x33 0x22 0x11, so a 0xRRGGBB value lands as blue,
// green, red.
TEST(DrawCrossMarker, PutsTheColourBytesInOrder) {
  std::vector<std::uint8_t> picture(19 * 19 * 3, 0x5A);
  DrawCrossMarker(picture.data(), 19, 19, 0x00112233, 2, 9, 10, 0, 0);
  const auto* centre = &picture[(9 * 19 + 9) * 3];
  EXPECT_EQ(centre[0], 0x33);
  EXPECT_EQ(centre[1], 0x22);
  EXPECT_EQ(centre[2], 0x11);
  DrawCrossMarker(picture.data(), 19, 19, 0xFF0000, 2, 9, 10, 0, 0);
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 0);
  EXPECT_EQ(centre[2], 255);  // red, as blue-green-red pixels store it
}

}  // namespace
