/*
 * Tests the SSE2 column and row passes of the cubic, linear and Lanczos resizers against scalar
 * formulas. It checks the rounding, truncation and clamping each output applies, and how the
 * vector block and the scalar remainder split a run and where their results differ. It also checks
 * that four-sample pixel forms keep the fourth sample. The Lanczos weight table and weight steps
 * must match the one-position forms bit for bit.
 */
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "resize/aligned_alloc.h"
#include "resize/lanczos_table.h"
#include "resize/sse2_cubic.h"
#include "resize/sse2_lanczos.h"
#include "resize/sse2_linear.h"
#include "resize/sse2_names.h"

namespace tavix::resize::sse2core {
namespace {

using V = Sse2Class;

// A 32-byte aligned block of n elements, freed with the test.
template <typename T>
struct Aligned {
  // AlignedAlloc8u takes an int32 byte count, n x sizeof(T); every element is then set to fill.
  // Copying is deleted so each block is freed once.
  explicit Aligned(std::size_t n, T fill = T{}) : data(static_cast<T*>(static_cast<void*>(AlignedAlloc8u(static_cast<std::int32_t>(n * sizeof(T)))))) {
    for (std::size_t i = 0; i < n; ++i) data[i] = fill;
  }
  ~Aligned() { AlignedFree(data); }
  Aligned(const Aligned&) = delete;
  Aligned& operator=(const Aligned&) = delete;
  T* data;
};

// ---- cubic ----

struct CubicColumnCase {
  // All four tap rows hold one value each. block is the expected value of outputs 0-3 and
  // remainder that of output 4.
  float taps[4];
  float rowFrac;
  std::uint8_t block, remainder;
};

constexpr CubicColumnCase kCubicColumnCases[] = {
    {{0, 0, 255, 255}, 0.5f, 128, 127},  // 127.5: nearest after the bias, truncation in the remainder
    {{0, 255, 255, 0}, 0.5f, 255, 255},  // overshoot 286.875 saturates
    {{255, 0, 0, 255}, 0.5f, 0, 0},      // undershoot -31.875 saturates
    {{10, 20, 30, 40}, 2.0f, 40, 40},    // the last row's marker reproduces P2
    {{7, 8, 9, 10}, 0.0f, 8, 8},
};

// Width 5 gives one four-sample block and one remainder sample; dst[5], past the width, must stay
// 0.
TEST(Sse2CubicColumn, BlockRoundsAndRemainderTruncates) {
  for (const auto& c : kCubicColumnCases) {
    Aligned<float> rows[4] = {Aligned<float>(8, c.taps[0]), Aligned<float>(8, c.taps[1]), Aligned<float>(8, c.taps[2]),
                              Aligned<float>(8, c.taps[3])};
    std::uint8_t dst[6] = {};
    // All eight floats of each row hold the tap value, so block and remainder see identical
    // inputs.
    CubicColumn<V, std::uint8_t>(dst, 5, c.rowFrac, rows[0].data, rows[1].data, rows[2].data, rows[3].data);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(dst[k], c.block) << c.taps[0] << "," << c.taps[1] << " k " << k;
    EXPECT_EQ(dst[4], c.remainder) << c.taps[0] << "," << c.taps[1];
    EXPECT_EQ(dst[5], 0);
  }
}

// Taps 0, 65535, 65535, 0 at fraction 0.5 overshoot above 65535, and the swapped order undershoots
// below 0; both clamp to the ends.
TEST(Sse2CubicColumn, SixteenBitClampsAtBothEnds) {
  Aligned<float> a(8, 0.0f), b(8, 65535.0f), c(8, 65535.0f), d(8, 0.0f);
  std::uint16_t dst[5] = {};
  CubicColumn<V, std::uint16_t>(dst, 5, 0.5f, a.data, b.data, c.data, d.data);
  for (auto v : dst) EXPECT_EQ(v, 65535);
  CubicColumn<V, std::uint16_t>(dst, 5, 0.5f, b.data, a.data, d.data, c.data);
  for (auto v : dst) EXPECT_EQ(v, 0);
}

TEST(Sse2CubicColumn, FloatBlockCarriesTheBias) {
  Aligned<float> one(16, 1.0f);
  alignas(16) float dst[7] = {};
  CubicColumn<V, float>(dst, 7, 0.25f, one.data, one.data, one.data, one.data);
  // With all taps 1 the block gives 1 + 1e-5 and remainder samples 4-6 give exactly 1.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dst[k], 1.0f + 1e-5f);
  for (int k = 4; k < 7; ++k) EXPECT_EQ(dst[k], 1.0f);
  float ac4[8] = {};
  // The float four-sample form writes channels 0-2 of two pixels without the bias and leaves the
  // fourth samples at 0.
  CubicColumn_32f_AC4<V>(ac4, 2, 0.25f, one.data, one.data, one.data, one.data);
  EXPECT_EQ(ac4[0], 1.0f);
  EXPECT_EQ(ac4[6], 1.0f);
  EXPECT_EQ(ac4[3], 0.0f);
  EXPECT_EQ(ac4[7], 0.0f);
}

// Two pixels: the block writes pixel 0 and channel 0 of pixel 1, the remainder channels 1 and 2; the
// fourth samples keep their bytes. Values 0..5 pass through unchanged at fraction 0.
TEST(Sse2CubicColumn, FourSamplePixelsKeepTheirFourthSample) {
  Aligned<float> rows[4] = {Aligned<float>(16), Aligned<float>(16), Aligned<float>(16), Aligned<float>(16)};
  for (auto& r : rows)
    for (int m = 0; m < 6; ++m) r.data[m] = static_cast<float>(10 * m + 1);
  // Widths 1 to 5 move the boundary between block and remainder; at fraction 0 the output is the
  // second row's value.
  for (int width : {1, 2, 3, 4, 5}) {
    std::vector<std::uint8_t> dst(4 * width, 0xEE);
    for (auto& r : rows)
      for (int m = 0; m < 3 * width; ++m) r.data[m] = static_cast<float>(10 * m + 1);
    CubicColumn_AC4<V, std::uint8_t>(dst.data(), width, 0.0f, rows[0].data, rows[1].data, rows[2].data, rows[3].data);
    for (int p = 0; p < width; ++p) {
      // Values 10m + 1 for m up to 14 stay within a byte (largest 141), so they pass through
      // unchanged.
      for (int c = 0; c < 3; ++c) EXPECT_EQ(dst[4 * p + c], 10 * (3 * p + c) + 1) << width << " " << p << " " << c;
      EXPECT_EQ(dst[4 * p + 3], 0xEE);
    }
  }
}

TEST(Sse2CubicRow, ScalarGivesTheLastTapExactlyAndTheBlockNearly) {
  // Eight one-channel columns at fraction 2.0 over taps 0, 0, 0, 255: four through the block, then
  // the remainder for widths not a multiple of four.
  std::uint8_t src[16] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  // Column 4 reuses offset 1, so the remainder reads the same taps as column 0 and its value can
  // be set against the block's.
  const std::int32_t xOffset[5] = {1, 5, 9, 13, 1};
  Aligned<float> frac(8, 2.0f);
  Aligned<float> work(8);
  CubicRow_C1<V, std::uint8_t>(src, 5, xOffset, frac.data, work.data);
  for (int j = 0; j < 4; ++j) {
    // The block is within 0.001 of 255 but not exact, while the remainder gives 255 exactly.
    EXPECT_NEAR(work.data[j], 255.0f, 0.001f);
    EXPECT_NE(work.data[j], 255.0f);
  }
  EXPECT_EQ(work.data[4], 255.0f);
}

// ---- linear ----

TEST(Sse2LinearPasses, HalfwayBetweenBlackAndWhiteIs128) {
  // The fraction pair 8192/8192 weights both samples equally. The row pass gives (255 x 8192 +
  // 128) >> 8 = 8160, and the column pass at fraction 0 gives (8160 x 16384 + 524288) >> 20 = 128.
  const std::uint8_t src[2] = {0, 255};
  const std::int32_t xOffset[1] = {0};
  Aligned<std::uint16_t> frac(2);
  frac.data[0] = 8192;
  frac.data[1] = 8192;
  Aligned<std::int16_t> upper(16), lower(16);
  LinearRow_8u_C1<V>(src, 1, xOffset, frac.data, upper.data);
  LinearRow_8u_C1<V>(src, 1, xOffset, frac.data, lower.data);
  std::uint8_t dst = 0;
  LinearColumn_8u<V>(&dst, 1, 0, upper.data, lower.data);
  EXPECT_EQ(dst, 128);
}

// Every width from 1 up: the wide steps and the remainders give the formula's value for each column.
TEST(Sse2LinearPasses, WideStepsAndRemaindersAgreeWithTheFormula) {
  // A fixed seed makes every failure repeat.
  std::mt19937 rng(7);
  for (int width = 1; width <= 21; ++width) {
    // Offsets reach 3 x width and the four-sample form reads up to 7 past an offset, so 4 x width
    // + 8 samples keep every read inside.
    std::vector<std::uint8_t> src(4 * width + 8);
    std::vector<std::uint16_t> src16(4 * width + 8);
    for (auto& s : src) s = static_cast<std::uint8_t>(rng());
    for (auto& s : src16) s = static_cast<std::uint16_t>(rng());
    std::vector<std::int32_t> xOffset(width);
    Aligned<std::uint16_t> frac(2 * width + 8);
    for (int j = 0; j < width; ++j) {
      xOffset[j] = static_cast<std::int32_t>(rng() % (3 * width + 1));
      const auto f = static_cast<std::uint16_t>(rng() % 16385);
      // Each column's pair sums to 16384, with the second weight on the sample one to the right.
      frac.data[2 * j] = static_cast<std::uint16_t>(16384 - f);
      frac.data[2 * j + 1] = f;
    }
    Aligned<std::int16_t> w8(4 * width + 16);
    Aligned<std::uint16_t> w16(4 * width + 16);
    LinearRow_8u_C1<V>(src.data(), width, xOffset.data(), frac.data, w8.data);
    LinearRow_16u_C1<V>(src16.data(), width, xOffset.data(), frac.data, w16.data);
    for (int j = 0; j < width; ++j) {
      const std::int32_t a = src[xOffset[j]], b = src[xOffset[j] + 1];
      // The 8-bit row keeps 6 fractional bits, a rounded shift of 8 from Q14, so 255 becomes at
      // most 16320.
      EXPECT_EQ(w8.data[j], (a * frac.data[2 * j] + b * frac.data[2 * j + 1] + 128) >> 8) << width << " " << j;
      const std::uint32_t c = src16[xOffset[j]], d = src16[xOffset[j] + 1];
      // The 16-bit row rounds back to whole units with a shift of 14.
      EXPECT_EQ(w16.data[j], (c * frac.data[2 * j] + d * frac.data[2 * j + 1] + 8192) >> 14) << width << " " << j;
    }
    // The four-channel forms take width/2 + 1 pixels on the same offsets and pairs, blending
    // sample c with sample c four places further.
    LinearRow_8u_C4<V>(src.data(), width / 2 + 1, xOffset.data(), frac.data, w8.data);
    LinearRow_16u_C4<V>(src16.data(), width / 2 + 1, xOffset.data(), frac.data, w16.data);
    for (int j = 0; j <= width / 2; ++j)
      for (int c = 0; c < 4; ++c) {
        const std::int32_t a = src[xOffset[j] + c], b = src[xOffset[j] + 4 + c];
        EXPECT_EQ(w8.data[4 * j + c], (a * frac.data[2 * j] + b * frac.data[2 * j + 1] + 128) >> 8);
        const std::uint32_t e = src16[xOffset[j] + c], f = src16[xOffset[j] + 4 + c];
        EXPECT_EQ(w16.data[4 * j + c], (e * frac.data[2 * j] + f * frac.data[2 * j + 1] + 8192) >> 14);
      }
    // Column passes over the 8u and 16u rows just made.
    Aligned<std::int16_t> u8(4 * width + 16), l8(4 * width + 16);
    Aligned<std::uint16_t> u16(4 * width + 16), l16(4 * width + 16);
    for (int k = 0; k < 4 * width + 16; ++k) {
      // The 0..16320 range matches what the 8-bit row pass produces, so the column's shift by 20
      // stays within 255.
      u8.data[k] = static_cast<std::int16_t>(rng() % 16321);
      l8.data[k] = static_cast<std::int16_t>(rng() % 16321);
      u16.data[k] = static_cast<std::uint16_t>(rng());
      l16.data[k] = static_cast<std::uint16_t>(rng());
    }
    const std::int32_t rowFrac = static_cast<std::int32_t>(rng() % 16385);
    std::vector<std::uint8_t> d8(width);
    std::vector<std::uint16_t> d16(width);
    LinearColumn_8u<V>(d8.data(), width, rowFrac, u8.data, l8.data);
    LinearColumn_16u<V>(d16.data(), width, rowFrac, u16.data, l16.data);
    for (int k = 0; k < width; ++k) {
      // The 8-bit column undoes both the 6 fractional bits and Q14 at once, with 2^19 for
      // rounding.
      EXPECT_EQ(d8[k], (u8.data[k] * (16384 - rowFrac) + l8.data[k] * rowFrac + 524288) >> 20);
      EXPECT_EQ(d16[k], (static_cast<std::uint32_t>(u16.data[k]) * (16384 - rowFrac) +
                         static_cast<std::uint32_t>(l16.data[k]) * rowFrac + 8192) >> 14);
    }
    std::vector<std::uint8_t> a8(4 * width, 0x5A);
    std::vector<std::uint16_t> a16(4 * width, 0x5A5A);
    // The four-sample forms read rows three samples per pixel (index 3p + c), write channels 0-2
    // of each pixel and leave the fourth at 0x5A or 0x5A5A.
    LinearColumn_8u_AC4<V>(a8.data(), width, rowFrac, u8.data, l8.data);
    LinearColumn_16u_AC4<V>(a16.data(), width, rowFrac, u16.data, l16.data);
    for (int p = 0; p < width; ++p) {
      for (int c = 0; c < 3; ++c) {
        const int m = 3 * p + c;
        EXPECT_EQ(a8[4 * p + c], (u8.data[m] * (16384 - rowFrac) + l8.data[m] * rowFrac + 524288) >> 20);
        EXPECT_EQ(a16[4 * p + c], (static_cast<std::uint32_t>(u16.data[m]) * (16384 - rowFrac) +
                                   static_cast<std::uint32_t>(l16.data[m]) * rowFrac + 8192) >> 14);
      }
      EXPECT_EQ(a8[4 * p + 3], 0x5A);
      EXPECT_EQ(a16[4 * p + 3], 0x5A5A);
    }
  }
}

// ---- Lanczos ----

TEST(Sse2LanczosWeights, WholeAndHalfPositions) {
  alignas(16) const float fractions[3] = {0.0f, 0.5f, 0.0f};
  Aligned<float> w(18);
  // Each position gets six weights. Fraction 0 puts 1 on the third tap and 0 on the rest. At 0.5,
  // entries 250, 150, 50, 50, 150, 250 match tap distances 2.5, 1.5, 0.5, 0.5, 1.5, 2.5 at 100
  // entries per unit.
  LanczosWeights<V>(fractions, 3, w.data, sse2::LanczosTable.data());
  const float* t = sse2::LanczosTable.data();
  const float whole[6] = {0, 0, 1, 0, 0, 0};
  const float half[6] = {t[250], t[150], t[50], t[50], t[150], t[250]};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(w.data[k], whole[k]) << k;
    EXPECT_EQ(w.data[6 + k], half[k]) << k;
    EXPECT_EQ(w.data[12 + k], whole[k]) << k;
  }
}

TEST(Sse2LanczosWeights, VectorStepsMatchTheOnePositionStep) {
  std::mt19937 rng(11);
  std::vector<float> fractions(33);
  for (auto& f : fractions) f = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
  Aligned<float> w(6 * 33);
  // 33 positions cover whole vector steps and a leftover, each compared as bit patterns with
  // LanczosWeight1 for tap t.
  LanczosWeights<V>(fractions.data(), 33, w.data, sse2::LanczosTable.data());
  for (int p = 0; p < 33; ++p)
    for (int t = 0; t < 6; ++t)
      EXPECT_EQ(std::bit_cast<std::uint32_t>(w.data[6 * p + t]),
                std::bit_cast<std::uint32_t>(LanczosWeight1(fractions[p], static_cast<float>(t), sse2::LanczosTable.data())));
}

TEST(Sse2LanczosTable, ExtendsTheGenericWindowWithZeros) {
  // Entries 0 to 300 equal the global table and every later entry up to kLanczosTableEntries is 0.
  EXPECT_EQ(sse2::LanczosTable[0], 1.0f);
  EXPECT_EQ(sse2::LanczosTable[300], 0.0f);
  for (int n = 301; n < kLanczosTableEntries; ++n) EXPECT_EQ(sse2::LanczosTable[n], 0.0f);
  for (int n = 0; n <= 300; ++n) EXPECT_EQ(sse2::LanczosTable[n], ::LanczosTable[n]) << n;
}

struct LanczosSumCase {
  float value;
  std::uint8_t want8;
};

// 254.6 truncates to 254, 255.3 clamps to 255, -3 clamps to 0 and 0.4 truncates to 0.
constexpr LanczosSumCase kLanczosSums[] = {{254.6f, 254}, {255.3f, 255}, {-3.0f, 0}, {0.4f, 0}, {17.0f, 17}};

TEST(Sse2LanczosColumn, TruncatesThenClamps) {
  // Only the third weight is 1, so the output is that row's value converted.
  const float q[6] = {0, 0, 1, 0, 0, 0};
  for (const auto& c : kLanczosSums) {
    const float row[1] = {c.value};
    std::uint8_t d = 99;
    LanczosColumn<V, std::uint8_t>(&d, 1, q, row, row, row, row, row, row);
    EXPECT_EQ(d, c.want8) << c.value;
  }
  const float a[2] = {1234.9f, 70000.0f};
  std::uint16_t d16[2] = {};
  LanczosColumn<V, std::uint16_t>(d16, 2, q, a, a, a, a, a, a);
  // The 16-bit form truncates 1234.9 to 1234 and clamps 70000 to 65535.
  EXPECT_EQ(d16[0], 1234);
  EXPECT_EQ(d16[1], 65535);
}

// Every run length around the vector threshold, at every 4-byte position in 16 bytes and at an odd
// address: each float equals the one-at-a-time formula.
TEST(Sse2LanczosColumn, FloatStagesGiveTheOneAtATimeValues) {
  std::mt19937 rng(5);
  Aligned<float> rows[6] = {Aligned<float>(40), Aligned<float>(40), Aligned<float>(40),
                            Aligned<float>(40), Aligned<float>(40), Aligned<float>(40)};
  for (auto& r : rows)
    for (int k = 0; k < 40; ++k) r.data[k] = std::uniform_real_distribution<float>(-100.0f, 300.0f)(rng);
  const float q[6] = {-0.0624f, 0.13f, 0.87f, 0.11f, -0.07f, 0.0123f};
  const float* rp[6] = {rows[0].data, rows[1].data, rows[2].data, rows[3].data, rows[4].data, rows[5].data};
  for (int len : {1, 10, 11, 12, 18, 19, 27}) {
    for (int offsetBytes : {0, 4, 8, 12, 1}) {
      // Offset 1 leaves the floats off any four-byte boundary, hence the reads through memcpy.
      Aligned<unsigned char> dst(4 * 40 + 32);
      auto* out = reinterpret_cast<float*>(dst.data + offsetBytes);
      LanczosColumn_32f<V>(out, len, q, rp[0], rp[1], rp[2], rp[3], rp[4], rp[5]);
      for (int k = 0; k < len; ++k) {
        float got;
        std::memcpy(&got, dst.data + offsetBytes + 4 * k, 4);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(LanczosColumnFloat(rp, k, q)))
            << len << " " << offsetBytes << " " << k;
      }
    }
  }
}

// The blend straight from the source rows gives the Q14 formula for every sample pair.
TEST(Sse2LinearPasses, SourceRowBlendMatchesTheFormulaForEveryPair) {
  // Upper takes each index's low byte and lower its next byte, so all 65536 pairs of sample values
  // appear, plus 5 more samples.
  std::vector<std::uint8_t> upper(65536 + 5), lower(65536 + 5), out(65536 + 5);
  for (int i = 0; i < 65536 + 5; ++i) {
    upper[i] = static_cast<std::uint8_t>(i & 255);
    lower[i] = static_cast<std::uint8_t>((i >> 8) & 255);
  }
  std::mt19937 rng(3);
  // Both ends and the midpoint are covered: 0 gives the upper row and 16384 the lower.
  std::vector<std::int32_t> fractions = {0, 1, 2, 8191, 8192, 8193, 16383, 16384};
  for (int k = 0; k < 24; ++k) fractions.push_back(static_cast<std::int32_t>(rng() % 16385));
  for (const std::int32_t f : fractions) {
    std::uint8_t* rows[1] = {out.data()};
    // One destination row with one fraction spans the whole length.
    LinearColumnFromSource_8u<V>(rows, &f, 1, static_cast<std::int32_t>(out.size()), upper.data(), lower.data());
    for (std::size_t i = 0; i < out.size(); ++i) {
      // These samples are not scaled by 64, so rounding uses 8192 with a shift of 14.
      const int want = (upper[i] * (16384 - f) + lower[i] * f + 8192) >> 14;
      ASSERT_EQ(out[i], want) << "f " << f << " u " << int(upper[i]) << " l " << int(lower[i]);
    }
  }
}

}  // namespace
}  // namespace tavix::resize::sse2core
