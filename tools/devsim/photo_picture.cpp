/*
 * Renders a fixed street scene once for a given size into a red-green-blue buffer, then builds
 * each frame from a copy of it. Each frame gets a car whose position follows the frame number, and
 * per-pixel grain seeded by that number. sceneColour picks each pixel by height band: ground and
 * road from kHorizon down, otherwise the first building containing the point, otherwise sky.
 * fractalNoise supplies the texture that mix blends between two colours. hash is the only source
 * of variation for noise, lit windows and grain, so the bytes depend only on the size and the
 * frame number.
 */
#include "photo_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tavix::devsim {
namespace {

using Colour = std::array<float, 3>;

constexpr std::uint32_t kSceneSeed = 0x7A5C1E;
// Grain amplitude in levels, either way: a camera's noise at an evening light level.
constexpr int kGrain = 5;

// Unsigned multiplication and shifts wrap modulo 2^32, so any coordinates and seed give a defined,
// repeatable result.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps the top 24 bits of the hash and divides by 2^24, giving a value in [0, 1). 24 bits fit a
// float's significand exactly, so the largest value stays below 1.
float unit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  return static_cast<float>(hash(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}

// Smooth value noise on a lattice of `cell` pixels, 0 to 1.
float valueNoise(int x, int y, int cell, std::uint32_t seed) {
  const int cx = x / cell;
  const int cy = y / cell;
  // Position inside the cell as a fraction. For example, x = 70 with cell 64 gives cx = 1 and fx =
  // 6/64, about 0.094.
  const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
  const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
  // Smoothstep, 3t² − 2t³, has zero slope at both cell edges, so neighbouring cells join without
  // visible creases; fx = 0.5 maps to 0.5.
  const float sx = fx * fx * (3 - 2 * fx);
  const float sy = fy * fy * (3 - 2 * fy);
  const auto ux = static_cast<std::uint32_t>(cx);
  const auto uy = static_cast<std::uint32_t>(cy);
  // Bilinear blend of the four corner values. A corner depends only on its lattice coordinates, so
  // adjacent cells share edge values.
  const float top = unit(ux, uy, seed) + (unit(ux + 1, uy, seed) - unit(ux, uy, seed)) * sx;
  const float bottom = unit(ux, uy + 1, seed) + (unit(ux + 1, uy + 1, seed) - unit(ux, uy + 1, seed)) * sx;
  return top + (bottom - top) * sy;
}

// Several octaves of value noise, fine detail weighted least: -0.5 to 0.5.
float fractalNoise(int x, int y, std::uint32_t seed) {
  float sum = 0;
  float weight = 0.5f;
  // Cells 64, 32, 16, 8, 4 and 2 give six octaves weighted 0.5, 0.3, 0.18, 0.108, 0.0648 and
  // 0.03888. Adding cell to the seed gives each octave its own lattice.
  for (int cell = 64; cell >= 2; cell /= 2, weight *= 0.6f) sum += weight * (valueNoise(x, y, cell, seed + cell) - 0.5f);
  return sum;
}

// t is not clamped, so values outside 0–1 extrapolate; callers pass 0.5 plus scaled texture, and
// level clamps the final channels.
Colour mix(const Colour& a, const Colour& b, float t) {
  return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

struct Building {
  float left, right, top;  // fractions of the width and height
  Colour wall;
};

// sceneColour takes the first building whose span contains u, so order matters where spans touch.
// The gaps 0.30–0.34 and 0.63–0.68 show sky down to the horizon.
constexpr Building kBuildings[] = {
    {0.00f, 0.16f, 0.10f, {150, 140, 128}}, {0.16f, 0.30f, 0.22f, {120, 104, 96}},
    {0.34f, 0.52f, 0.05f, {176, 170, 160}}, {0.52f, 0.63f, 0.30f, {98, 92, 110}},
    {0.68f, 0.86f, 0.14f, {140, 120, 100}}, {0.86f, 1.00f, 0.26f, {166, 158, 150}},
};

// Fractions of the height from the top: ground starts at 0.55, and the road band runs from 0.72 to
// 0.90.
constexpr float kHorizon = 0.55f;
constexpr float kRoadTop = 0.72f;
constexpr float kRoadBottom = 0.90f;

Colour sceneColour(int x, int y, int width, int height) {
  const float u = static_cast<float>(x) / static_cast<float>(width);
  const float v = static_cast<float>(y) / static_cast<float>(height);
  const float texture = fractalNoise(x, y, kSceneSeed);
  if (v >= kHorizon) {
    if (v >= kRoadTop && v < kRoadBottom) {
      Colour road{92, 92, 96};
      // Centre line at v = 0.81, within 1% of the height either side. u * 16 splits the width into
      // 16 segments, and only the even ones are painted, giving dashes.
      const bool marking = std::fabs(v - (kRoadTop + kRoadBottom) / 2) < 0.01f && static_cast<int>(u * 16) % 2 == 0;
      if (marking) road = {220, 216, 200};
      return mix(road, {60, 60, 64}, 0.5f + texture);
    }
    return mix({78, 104, 52}, {140, 124, 80}, 0.5f + 1.6f * texture);
  }
  for (const auto& b : kBuildings) {
    // The ground branch has already returned for v ≥ kHorizon, so a building reaches from its top
    // down to the horizon.
    if (u < b.left || u >= b.right || v < b.top) continue;
    // Windows: a grid of darker panes, some lit.
    const int column = static_cast<int>((u - b.left) * static_cast<float>(width)) % 14;
    const int row = static_cast<int>((v - b.top) * static_cast<float>(height)) % 18;
    if (column >= 4 && column < 11 && row >= 5 && row < 14) {
      // Hashes the absolute tile (x/14, y/18) with the scene seed; about one hash in four is lit.
      const bool lit = hash(static_cast<std::uint32_t>(x / 14), static_cast<std::uint32_t>(y / 18), kSceneSeed) % 4 == 0;
      return lit ? Colour{230, 210, 150} : mix({40, 48, 60}, {70, 80, 96}, 0.5f + texture);
    }
    // The wall is shaded between its own colour and 70% of it, following the texture.
    return mix(b.wall, {b.wall[0] * 0.7f, b.wall[1] * 0.7f, b.wall[2] * 0.7f}, 0.5f + 0.8f * texture);
  }
  // Blue at the top (v = 0) fades to paler at the horizon, then clamped texture blends in
  // near-white cloud.
  const Colour sky = mix({120, 160, 215}, {200, 214, 230}, v / kHorizon);
  return mix(sky, {240, 240, 245}, std::clamp(0.3f + 1.2f * texture, 0.0f, 1.0f));
}

// Rounds to the nearest level and clamps: 255.6 becomes 256 and then 255, and −3 becomes 0.
unsigned char level(float value) { return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

// Both sizes are forced to at least 1, so the buffer is never empty and sceneColour never divides
// by zero. The scene is rendered only here; frame copies it.
PhotoPicture::PhotoPicture(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), scene_(static_cast<std::size_t>(width_) * height_ * 3) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const Colour c = sceneColour(x, y, width_, height_);
      // Row-major layout, three bytes per pixel.
      auto* p = &scene_[(static_cast<std::size_t>(y) * width_ + x) * 3];
      for (int k = 0; k < 3; ++k) p[k] = level(c[k]);
    }
  }
}

std::vector<unsigned char> PhotoPicture::frame(long number) const {
  std::vector<unsigned char> pixels = scene_;
  // The car: a body and a darker cabin, driving along the road and coming round again.
  const int carWidth = std::max(4, width_ / 8);
  const int carHeight = std::max(2, height_ / 12);
  const int travel = width_ + carWidth;
  // The car moves 6 pixels per frame. Travel is width + carWidth, so carLeft runs from −carWidth
  // up to width − 1 and the car enters and leaves in full before wrapping. For width 704: carWidth
  // 88, travel 792, frame 100 gives 600, so carLeft is 512.
  const int carLeft = static_cast<int>(number * 6 % travel) - carWidth;
  // Just below the road top, at 0.74 of the height: for height 240 that is 177.6, truncated to
  // 177.
  const int carTop = static_cast<int>(static_cast<float>(height_) * (kRoadTop + 0.02f));
  // Both loops are clipped to the picture, so a car partly off the edge draws only its visible
  // part.
  for (int y = std::max(carTop, 0); y < std::min(carTop + carHeight, height_); ++y) {
    // The top third of the car is the cabin band. There, the outer quarters are skipped so the
    // scene shows round a narrower cabin.
    const bool cabin = y < carTop + carHeight / 3;
    for (int x = std::max(carLeft, 0); x < std::min(carLeft + carWidth, width_); ++x) {
      if (cabin && (x < carLeft + carWidth / 4 || x >= carLeft + 3 * carWidth / 4)) continue;
      auto* p = &pixels[(static_cast<std::size_t>(y) * width_ + x) * 3];
      p[0] = cabin ? 50 : 180;
      p[1] = cabin ? 60 : 30;
      p[2] = cabin ? 70 : 36;
    }
  }
  // The frame number, truncated to 32 bits, seeds the grain. h % 11 minus 5 gives −5 to +5 per
  // pixel, the same offset on all three channels.
  const auto seed = static_cast<std::uint32_t>(number);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t h = hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed);
      const int grain = static_cast<int>(h % (2 * kGrain + 1)) - kGrain;
      auto* p = &pixels[(static_cast<std::size_t>(y) * width_ + x) * 3];
      // p[k] is promoted to int, so the clamp stops wraparound past 0 or 255.
      for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(std::clamp(p[k] + grain, 0, 255));
    }
  }
  return pixels;
}

}  // namespace tavix::devsim
