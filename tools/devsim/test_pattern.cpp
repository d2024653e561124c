/*
 * Draws one frame of the simulated video into a packed red, green, blue byte buffer. The frame has
 * eight vertical bars scrolled by the frame number, an orange square sliding across the middle,
 * and two lines of 3 x 5 block glyphs for the channel label and the time. Canvas owns the pixel
 * vector: fill clips each rectangle to the canvas, and text blackens a backing box and then fills
 * one block per set glyph bit. take moves the buffer out, so it is called last.
 */
#include "test_pattern.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tavix::devsim {
namespace {

struct Glyph {
  char c;
  std::array<std::uint8_t, 5> rows;  // 3 bits per row, most significant bit on the left
};

// Only these characters have shapes; any other character in the text leaves an empty cell inside
// the black box.
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {':', {0, 2, 0, 2, 0}}, {'C', {7, 4, 4, 4, 7}},
    {'H', {5, 5, 7, 5, 5}},
};

// Eight bar colours, each component either 235 or 16, ordered from white to black.
constexpr std::array<std::array<unsigned char, 3>, 8> kBars = {{
    {{235, 235, 235}}, {{235, 235, 16}}, {{16, 235, 235}}, {{16, 235, 16}},
    {{235, 16, 235}},  {{235, 16, 16}},  {{16, 16, 235}},  {{16, 16, 16}},
}};

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {}

  void fill(int x0, int y0, int w, int h, std::array<unsigned char, 3> colour) {
    // Both loops clamp to the canvas, so a rectangle partly or wholly outside it draws only its
    // visible part; a zero or negative w or h draws nothing.
    for (int y = std::max(0, y0); y < std::min(height_, y0 + h); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x0 + w); ++x) {
        auto* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
        std::copy(colour.begin(), colour.end(), p);
      }
    }
  }

  void text(int x0, int y0, const std::string& text, int block) {
    int advance = 4 * block;
    // The black box starts one block left of and above the text, and is text.size()*4*block+block
    // wide and 7 blocks high around the 5-block glyphs; e.g. 4 characters at block 2 give a box 34
    // x 14 from (x0-2, y0-2).
    fill(x0 - block, y0 - block, static_cast<int>(text.size()) * advance + block, 7 * block, {0, 0, 0});
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Glyph* glyph = nullptr;
      for (const auto& g : kGlyphs) {
        if (g.c == text[i]) glyph = &g;
      }
      if (!glyph) continue;
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 3; ++col) {
          // 4 >> col tests bit 2, 1, 0 for columns 0, 1, 2, so the most significant bit is the
          // leftmost column; row value 5 (binary 101) lights columns 0 and 2.
          if (glyph->rows[row] & (4 >> col)) {
            fill(x0 + static_cast<int>(i) * advance + col * block, y0 + row * block, block, block, {255, 255, 255});
          }
        }
      }
    }
  }

  std::vector<unsigned char> take() { return std::move(pixels_); }

 private:
  int width_;
  int height_;
  std::vector<unsigned char> pixels_;
};

}  // namespace

std::vector<unsigned char> renderTestPattern(int width, int height, long frame, int channel, const std::string& time) {
  Canvas canvas(width, height);
  // At least 1, so widths under 8 do not divide by zero below.
  int barWidth = std::max(1, width / static_cast<int>(kBars.size()));
  // The bars move 4 pixels per frame and wrap at the width; e.g. width 640, frame 170 gives 680 %
  // 640 = 40.
  int shift = static_cast<int>((frame * 4) % width);
  for (int x = 0; x < width; ++x) {
    // The final % 8 wraps the leftover columns when width is not a multiple of 8: width 100 gives
    // barWidth 12, and x 96..99 give bar 8, wrapped to 0.
    int bar = ((x + shift) % width) / barWidth % static_cast<int>(kBars.size());
    canvas.fill(x, 0, 1, height, kBars[bar]);
  }
  int side = std::max(8, height / 6);
  // The square moves 6 pixels per frame and wraps within width - side, so its left edge never
  // passes the point where it would leave the canvas.
  int travel = std::max(1, width - side);
  canvas.fill(static_cast<int>((frame * 6) % travel), height / 2 - side / 2, side, side, {255, 128, 0});

  // Glyph blocks grow one pixel per 60 rows; the time line at 10 blocks down clears the label's
  // 7-block box that starts 1 block up from 2 blocks.
  int block = std::max(1, height / 60);
  // Channels under 10 get a leading zero: 7 gives CH07, 12 gives CH12.
  std::string label = "CH" + std::string(channel < 10 ? "0" : "") + std::to_string(channel);
  canvas.text(2 * block, 2 * block, label, block);
  canvas.text(2 * block, 10 * block, time, block);
  return canvas.take();
}

}  // namespace tavix::devsim
