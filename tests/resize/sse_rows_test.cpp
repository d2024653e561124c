#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "resize/sse_buffers.h"
#include "resize/sse_cubic_rows.h"
#include "resize/sse_lanczos_rows.h"
#include "resize/sse_resize.h"
#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

// Ring rows start on 16-byte boundaries, as the engine's allocators give them.
struct alignas(16) Ring {
  std::array<float, 16> v{};
  explicit Ring(float fill = 0.0f) { v.fill(fill); }
  const float* data() const { return v.data(); }
  float* data() { return v.data(); }
};

// The vector body rounds to nearest after adding 1e-5, the remainder truncates after adding 1e-7:
// the first count - count mod 4 elements take the first, the rest the second.
TEST(SseCubicRows, VectorBodyRoundsAndRemainderTruncates) {
  const Ring row(100.6f);
  for (std::int32_t count : {1, 3, 4, 5, 7, 8, 11}) {
    std::vector<std::uint8_t> dst(count + 1, 7);
    sse::VertCubic_8u(dst.data(), count, 0.25f, row.data(), row.data(), row.data(), row.data());
    const std::int32_t vectored = count - count % 4;
    for (std::int32_t e = 0; e < count; ++e) EXPECT_EQ(dst[e], e < vectored ? 101 : 100) << count << " " << e;
    EXPECT_EQ(dst[count], 7) << count;
  }
}

// Taps 0, 255, 255, 0 at t = 0.5 overshoot to 286.875 and taps 255, 0, 0, 255 undershoot to -31.875;
// both paths saturate.
TEST(SseCubicRows, OvershootSaturatesInBothPaths) {
  struct Taps {
    float p[4];
    float ring;
    std::uint8_t stored;
  };
  constexpr Taps kCases[] = {{{0, 255, 255, 0}, 286.875f, 255}, {{255, 0, 0, 255}, -31.875f, 0}};
  for (const auto& c : kCases) {
    Ring r[4];
    for (int k = 0; k < 4; ++k) r[k] = Ring(c.p[k]);
    std::uint8_t dst[6] = {};
    sse::VertCubic_8u(dst, 5, 0.5f, r[0].data(), r[1].data(), r[2].data(), r[3].data());
    for (int e = 0; e < 5; ++e) EXPECT_EQ(dst[e], c.stored) << c.ring << " " << e;

    // Horizontally, five destination columns all centred between the two middle taps.
    const std::uint8_t src[4] = {static_cast<std::uint8_t>(c.p[0]), static_cast<std::uint8_t>(c.p[1]),
                                 static_cast<std::uint8_t>(c.p[2]), static_cast<std::uint8_t>(c.p[3])};
    const std::int32_t offsets[5] = {1, 1, 1, 1, 1};
    const Ring t(0.5f);
    Ring ring;
    sse::HorzCubicC1_8u(src, 5, offsets, t.data(), ring.data());
    for (int j = 0; j < 5; ++j) EXPECT_EQ(ring.v[j], c.ring) << j;
  }
}

// The six weights of fraction 0.5, and what they do to uniform pictures: they sum to less than one,
// so each pass darkens a little.
TEST(SseLanczosRows, HalfFractionWeightsOnUniformData) {
  const float half = 0.5f;
  float w[6];
  sse::BuildLanczosWeights(&half, 1, w);
  const float want[6] = {0.0243170895f, -0.135094911f, 0.607927084f, 0.607927084f, -0.135094911f, 0.0243170895f};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(w[k], want[k]) << k;

  struct Uniform {
    std::uint8_t value;
    float ring;
    std::uint8_t stored;
  };
  constexpr Uniform kBytes[] = {{200, 198.859711f, 197}, {1, 0.994298518f, 0}};
  const std::int32_t offsets[1] = {3};
  for (const auto& u : kBytes) {
    const std::uint8_t src[8] = {u.value, u.value, u.value, u.value, u.value, u.value, u.value, u.value};
    Ring ring;
    sse::HorzLanczosC1_8u(src, offsets, w, ring.data(), 1, 0, 8);
    EXPECT_FLOAT_EQ(ring.v[0], u.ring) << int(u.value);
    const Ring row(ring.v[0]);
    std::uint8_t dst = 9;
    sse::VertLanczos_8u(&dst, 1, w, row.data(), row.data(), row.data(), row.data(), row.data(), row.data());
    EXPECT_EQ(dst, u.stored) << int(u.value);
  }

  const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  Ring ring;
  sse::HorzLanczosC1_32f(ones, offsets, w, ring.data(), 1, 0, 8);
  EXPECT_FLOAT_EQ(ring.v[0], 0.994298518f);
  const Ring row(ring.v[0]);
  float dst = 0;
  sse::VertLanczos_32f(&dst, 1, w, row.data(), row.data(), row.data(), row.data(), row.data(), row.data());
  EXPECT_FLOAT_EQ(dst, 0.988629639f);
}

// The six rows of a vertical pass sit wherever the ring puts them: every misalignment, row by row
// and of the destination, gives the taps' single-precision sum in order.
TEST(SseVariant, VerticalLanczosTakesRowsAtAnyAlignment) {
  constexpr std::int32_t kCount = 37;
  const float w[6] = {-0.012f, 0.093f, 0.61f, 0.37f, -0.07f, 0.009f};
  std::vector<float> store(6 * (kCount + 8) + 8);
  for (std::size_t i = 0; i < store.size(); ++i) store[i] = static_cast<float>((i * 37) % 256);
  std::vector<float> out(kCount + 8);
  for (int shift = 0; shift < 4; ++shift) {
    for (int last = 0; last < 4; ++last) {
      const float* r[6];
      for (int k = 0; k < 6; ++k) r[k] = store.data() + k * (kCount + 8) + (k == 5 ? last : shift);
      float* dst = out.data() + shift;
      sse::VertLanczos_32f(dst, kCount, w, r[0], r[1], r[2], r[3], r[4], r[5]);
      for (std::int32_t e = 0; e < kCount; ++e) {
        float want = r[0][e] * w[0];
        for (int k = 1; k < 6; ++k) want = want + r[k][e] * w[k];
        ASSERT_FLOAT_EQ(dst[e], want) << shift << " " << last << " " << e;
      }
    }
  }
}

// Factors whose last sample falls on or just past the region's edge take the region's last pixel,
// never one beside the region, and the variants agree.
TEST(SseVariant, NearestStaysInsideTheRegion) {
  Image<std::uint8_t> src(4, 2, 1);
  for (std::size_t i = 0; i < src.samples.size(); ++i) src.samples[i] = static_cast<std::uint8_t>(i + 1);
  for (double factor : {2.0, 1.9999999, 2.0000001, 1.5, 6.0e6}) {
    Image<std::uint8_t> got(4, 2, 1);
    Image<std::uint8_t> want(4, 2, 1);
    ASSERT_EQ(sse::ResizeEngine(src.samples.data(), 4, 2, src.StepBytes(), 1, 0, 2, 2, got.samples.data(),
                                got.StepBytes(), 4, 2, factor, 1.0, 0.0, 0.0, 1, 1, kSample8u, 0, kInterNearest, 1),
              kResizeOk);
    ASSERT_EQ(Engine(src, {1, 0, 2, 2}, want, factor, 1.0, 1, kInterNearest), kResizeOk);
    EXPECT_EQ(got.samples, want.samples) << factor;
    for (std::uint8_t v : got.samples) EXPECT_TRUE(v == 0 || v == 2 || v == 3 || v == 6 || v == 7) << factor;
  }
}

}  // namespace
}  // namespace tavix::resize::test
