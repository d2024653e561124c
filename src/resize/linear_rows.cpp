#include "resize/linear_rows.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "resize/fast_byte_blend.h"

namespace {

constexpr int kBlock = 16;  // fixed inner trip count, so the compiler vectorises the blends

inline std::uint16_t HorizontalValue8u(int a, int b, int w0, int w1) {
  return static_cast<std::uint16_t>((a * w0 + b * w1 + 128) >> 8);
}
inline std::uint16_t HorizontalValue16u(int a, int b, int w0, int w1) {
  return static_cast<std::uint16_t>((a * w0 + b * w1 + 8192) >> 14);
}
inline float HorizontalValue32f(float a, float b, float w) {
  return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * w);
}

// Integer horizontal pass: C values per column, the right pixel `step` samples after the left one.
template <int C, typename Sample, typename Value>
void IntegerRow(const Sample* src, std::int32_t dstWidth, std::ptrdiff_t step, const std::int32_t* colOffset,
                const std::uint16_t* xWeight, std::uint16_t* out, Value value) {
  for (std::int32_t x = 0; x < dstWidth; ++x) {
    const Sample* left = src + colOffset[x];
    const int w0 = xWeight[2 * x];
    const int w1 = xWeight[2 * x + 1];
    for (int j = 0; j < C; ++j) out[x * C + j] = value(left[j], left[step + j], w0, w1);
  }
}

template <int C>
void FloatRow(const float* src, std::int32_t dstWidth, std::ptrdiff_t step, const std::int32_t* colOffset,
              const float* xWeight, float* out) {
  for (std::int32_t x = 0; x < dstWidth; ++x) {
    const float* left = src + colOffset[x];
    for (int j = 0; j < C; ++j) out[x * C + j] = HorizontalValue32f(left[j], left[step + j], xWeight[x]);
  }
}

inline std::uint8_t Vertical8u(int u, int l, int keep, int f) {
  return static_cast<std::uint8_t>((u * keep + l * f + 524288) >> 20);
}
inline std::uint16_t Vertical16u(int u, int l, int keep, int f) {
  return static_cast<std::uint16_t>((u * keep + l * f + 8192) >> 14);
}
inline float Vertical32f(float u, float l, float f) {
  return static_cast<float>(static_cast<double>(u) * (1.0 - f) + static_cast<double>(l) * f);
}

// Restrict-qualified parameters and a fixed inner trip count let the compiler vectorise the blend.
template <typename Out, typename Value>
void BlendRun(Out* __restrict d, std::int32_t count, int f, const std::uint16_t* __restrict u,
              const std::uint16_t* __restrict l, Value value) {
  const int keep = 16384 - f;
  std::int32_t i = 0;
  for (; i + kBlock <= count; i += kBlock)
    for (int k = 0; k < kBlock; ++k) d[i + k] = value(u[i + k], l[i + k], keep, f);
  for (; i < count; ++i) d[i] = value(u[i], l[i], keep, f);
}

// For rows interpolated as sample x 64 the blend equals a + floor(((b - a) f + 8192) / 16384), which
// is floor((64 a + 32 + floor((b - a) f / 256)) / 64): the inner quotient is the high half of
// (128 (b - a)) (2 f), so everything fits 16-bit lanes (f below 16384).
inline std::int16_t HighHalf(std::int16_t scaledDifference, std::int16_t twiceWeight) {
  return static_cast<std::int16_t>((static_cast<std::int32_t>(scaledDifference) * twiceWeight) >> 16);
}

inline std::uint8_t MixBytes(std::uint8_t a, std::uint8_t b, std::int16_t twiceWeight) {
  const auto d = static_cast<std::int16_t>((b - a) * 128);
  return static_cast<std::uint8_t>((a * 64 + 32 + HighHalf(d, twiceWeight)) >> 6);
}

// Two neighbouring samples of a row read as one 16-bit word: the first in the low byte, the second
// in the high byte. Blending both inside the word needs no unpacking to 16-bit lanes and no packing
// back: the first follows MixBytes; the second is kept at four times that scale, where the result
// is the high byte of 256 a + 128 + 4 floor((b - a) f / 256), so a mask puts it in place.
static_assert(std::endian::native == std::endian::little);

struct WordPair {
  std::int32_t lowBase;   // 64 a + 32
  std::int32_t highBase;  // 256 a + 128
  std::int16_t lowDifference;   // 128 (b - a)
  std::int16_t highDifference;  // 128 (b - a)
};

inline WordPair SplitWords(const std::uint8_t* upper, const std::uint8_t* lower) {
  std::uint16_t u;
  std::uint16_t l;
  std::memcpy(&u, upper, sizeof u);
  std::memcpy(&l, lower, sizeof l);
  const int upperLow = u & 0xFF;
  const int upperHigh = u & 0xFF00;
  return {upperLow * 64 + 32, upperHigh + 128, static_cast<std::int16_t>(((l & 0xFF) - upperLow) << 7),
          static_cast<std::int16_t>(((l & 0xFF00) >> 1) - (upperHigh >> 1))};
}

inline void MixWord(std::uint8_t* d, const WordPair& p, std::int16_t twiceWeight) {
  const std::int32_t low = (p.lowBase + HighHalf(p.lowDifference, twiceWeight)) >> 6;
  const std::int32_t high = (p.highBase + 4 * HighHalf(p.highDifference, twiceWeight)) & 0xFF00;
  const auto word = static_cast<std::uint16_t>(low | high);
  std::memcpy(d, &word, sizeof word);
}

constexpr int kWordBlock = 16;  // words per unrolled block: 32 samples

// Kept out of line: once the weight's range is known from the caller the compiler drops the 16-bit
// high multiply for a slower 32-bit one.
[[gnu::noinline]] void MixRun(std::uint8_t* __restrict d, std::int32_t count, std::int16_t twiceWeight,
                              const std::uint8_t* __restrict u, const std::uint8_t* __restrict l) {
  std::int32_t i = tavix::resize::FastMixRun(d, count, twiceWeight, u, l);
  for (; i + 2 * kWordBlock <= count; i += 2 * kWordBlock)
    for (int k = 0; k < 2 * kWordBlock; k += 2) MixWord(d + i + k, SplitWords(u + i + k, l + i + k), twiceWeight);
  for (; i < count; ++i) d[i] = MixBytes(u[i], l[i], twiceWeight);
}

// Two destination rows between the same pair of source rows: the split words are formed once.
[[gnu::noinline]] void MixRunPair(std::uint8_t* __restrict d0, std::uint8_t* __restrict d1, std::int32_t count,
                                  std::int16_t twiceWeight0, std::int16_t twiceWeight1,
                                  const std::uint8_t* __restrict u, const std::uint8_t* __restrict l) {
  std::int32_t i = tavix::resize::FastMixRunPair(d0, d1, count, twiceWeight0, twiceWeight1, u, l);
  for (; i + 2 * kWordBlock <= count; i += 2 * kWordBlock)
    for (int k = 0; k < 2 * kWordBlock; k += 2) {
      const WordPair p = SplitWords(u + i + k, l + i + k);
      MixWord(d0 + i + k, p, twiceWeight0);
      MixWord(d1 + i + k, p, twiceWeight1);
    }
  for (; i < count; ++i) {
    d0[i] = MixBytes(u[i], l[i], twiceWeight0);
    d1[i] = MixBytes(u[i], l[i], twiceWeight1);
  }
}

// A weight within 32 of either end gives the nearer row's bytes: the blend adds
// floor(((b - a) f + 8192) / 16384) to a, and |b - a| f stays below 8192 for f up to 32 (and likewise
// for the far row with 16384 - f), so the quotient is 0.
constexpr std::uint16_t kCopyReach = 32;

bool CopiesARow(std::uint16_t weight) { return weight <= kCopyReach || weight >= 16384 - kCopyReach; }

}  // namespace

void LinearRowC1_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const std::uint16_t* xWeight, std::uint16_t* out) {
  IntegerRow<1>(src, dstWidth, 1, colOffset, xWeight, out, HorizontalValue8u);
}
void LinearRowC3_8u(const std::uint8_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                    const std::int32_t* colOffset, const std::uint16_t* xWeight, std::uint16_t* out) {
  IntegerRow<3>(src, dstWidth, pixelStride, colOffset, xWeight, out, HorizontalValue8u);
}
void LinearRowC4_8u(const std::uint8_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                    const std::uint16_t* xWeight, std::uint16_t* out) {
  IntegerRow<4>(src, dstWidth, 4, colOffset, xWeight, out, HorizontalValue8u);
}

void LinearBlend_8u(std::uint8_t* dst, std::int32_t count, std::uint16_t weight, const std::uint16_t* upper,
                    const std::uint16_t* lower) {
  BlendRun(dst, count, weight, upper, lower, Vertical8u);
}

void LinearBlend3of4_8u(std::uint8_t* dst, std::int32_t dstWidth, std::uint16_t weight, const std::uint16_t* upper,
                        const std::uint16_t* lower) {
  const int f = weight;
  const int keep = 16384 - f;
  for (std::int32_t x = 0; x < dstWidth; ++x)
    for (int c = 0; c < 3; ++c) dst[4 * x + c] = Vertical8u(upper[3 * x + c], lower[3 * x + c], keep, f);
}

void LinearRowC1_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* out) {
  IntegerRow<1>(src, dstWidth, 1, colOffset, xWeight, out, HorizontalValue16u);
}
void LinearRowC3_16u(const std::uint16_t* src, std::int32_t dstWidth, std::int32_t pixelStride,
                     const std::int32_t* colOffset, const std::uint16_t* xWeight, std::uint16_t* out) {
  IntegerRow<3>(src, dstWidth, pixelStride, colOffset, xWeight, out, HorizontalValue16u);
}
void LinearRowC4_16u(const std::uint16_t* src, std::int32_t dstWidth, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* out) {
  IntegerRow<4>(src, dstWidth, 4, colOffset, xWeight, out, HorizontalValue16u);
}

void LinearBlend_16u(std::uint16_t* dst, std::int32_t count, std::uint16_t weight, const std::uint16_t* upper,
                     const std::uint16_t* lower) {
  BlendRun(dst, count, weight, upper, lower, Vertical16u);
}

void LinearBlend3of4_16u(std::uint16_t* dst, std::int32_t dstWidth, std::uint16_t weight,
                         const std::uint16_t* upper, const std::uint16_t* lower) {
  const int f = weight;
  const int keep = 16384 - f;
  for (std::int32_t x = 0; x < dstWidth; ++x)
    for (int c = 0; c < 3; ++c) dst[4 * x + c] = Vertical16u(upper[3 * x + c], lower[3 * x + c], keep, f);
}

void LinearRowC1_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xWeight,
                     float* out) {
  FloatRow<1>(src, dstWidth, 1, colOffset, xWeight, out);
}
void LinearRowC3_32f(const float* src, std::int32_t dstWidth, std::int32_t pixelStride,
                     const std::int32_t* colOffset, const float* xWeight, float* out) {
  FloatRow<3>(src, dstWidth, pixelStride, colOffset, xWeight, out);
}
void LinearRowC4_32f(const float* src, std::int32_t dstWidth, const std::int32_t* colOffset, const float* xWeight,
                     float* out) {
  FloatRow<4>(src, dstWidth, 4, colOffset, xWeight, out);
}

void LinearBlend_32f(float* dst, std::int32_t count, float weight, const float* upper, const float* lower) {
  for (std::int32_t i = 0; i < count; ++i) dst[i] = Vertical32f(upper[i], lower[i], weight);
}

void LinearBlend3of4_32f(float* dst, std::int32_t dstWidth, float weight, const float* upper, const float* lower) {
  for (std::int32_t x = 0; x < dstWidth; ++x)
    for (int c = 0; c < 3; ++c) dst[4 * x + c] = Vertical32f(upper[3 * x + c], lower[3 * x + c], weight);
}

namespace tavix::resize {

bool LinearColumnsAreIdentity(std::int32_t dstWidth, std::int32_t pixelStep, const std::int32_t* colOffset,
                              const std::uint16_t* xWeight) {
  for (std::int32_t x = 0; x < dstWidth; ++x) {
    const std::int32_t own = x * pixelStep;
    const bool unblended = colOffset[x] == own && xWeight[2 * x] == 16384 && xWeight[2 * x + 1] == 0;
    const bool fromLeft = colOffset[x] == own - pixelStep && xWeight[2 * x] == 0 && xWeight[2 * x + 1] == 16384;
    if (!unblended && !fromLeft) return false;
  }
  return true;
}

void LinearBlendBytes_8u(std::uint8_t* dst, std::int32_t count, std::uint16_t weight, const std::uint8_t* upper,
                         const std::uint8_t* lower) {
  if (weight <= kCopyReach) {
    std::memcpy(dst, upper, static_cast<std::size_t>(count));
  } else if (weight >= 16384 - kCopyReach) {
    std::memcpy(dst, lower, static_cast<std::size_t>(count));
  } else {
    MixRun(dst, count, static_cast<std::int16_t>(2 * weight), upper, lower);
  }
}

void LinearBlendBytesPair_8u(std::uint8_t* dst0, std::uint8_t* dst1, std::int32_t count, std::uint16_t weight0,
                             std::uint16_t weight1, const std::uint8_t* upper, const std::uint8_t* lower) {
  if (CopiesARow(weight0) || CopiesARow(weight1)) {
    LinearBlendBytes_8u(dst0, count, weight0, upper, lower);
    LinearBlendBytes_8u(dst1, count, weight1, upper, lower);
    return;
  }
  MixRunPair(dst0, dst1, count, static_cast<std::int16_t>(2 * weight0), static_cast<std::int16_t>(2 * weight1), upper,
             lower);
}

}  // namespace tavix::resize
