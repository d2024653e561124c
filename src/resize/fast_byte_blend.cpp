/*
 * Forms the leading bytes of an 8-bit blend of two source rows, one or two destination rows at a
 * time, with SSSE3 or AVX2 vectors. FastMixRun and FastMixRunPair read ActiveFastPathLevel on each
 * call and pick a width. Each loop covers only whole vectors and returns the count it formed,
 * leaving the remainder to the caller. The AVX2 loops hand their tail to the SSSE3 loops, so an
 * AVX2 call forms every whole 16-byte piece. On other processors both functions form nothing and
 * return 0.
 */
#include "resize/fast_byte_blend.h"

#include "resize/fast_path_level.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tavix::resize {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// The scalar blend's arithmetic in 16-bit lanes. Every intermediate fits: 64 a + 32 is at most 16352
// and the high half lies strictly between -64 a - 1 and 64 (255 - a), so the sum stays in 0..16352
// and the shift and the saturating pack leave the exact byte.
struct Lanes128 {
  // Bytes widened to 16 bits: base holds the upper byte scaled by 64 plus the rounding half.
  __m128i base;        // 64 a + 32
  __m128i difference;  // 128 (b - a)
};

// For a = 10 and b = 20 the lanes hold base 672 and difference 1280.
[[gnu::target("ssse3")]] inline Lanes128 Split128(__m128i a, __m128i b, __m128i bias) {
  return {_mm_add_epi16(_mm_slli_epi16(a, 6), bias), _mm_slli_epi16(_mm_sub_epi16(b, a), 7)};
}

[[gnu::target("ssse3")]] inline __m128i Mix128(const Lanes128& low, const Lanes128& high, __m128i weight) {
  // mulhi keeps the top 16 bits of the product. With a = 10, b = 20 and weight 16384, 1280 x 16384
  // >> 16 = 320, and (672 + 320) >> 6 = 15, the midpoint. With a = 20 and b = 10 the difference is
  // -1280, and 1312 - 320 again gives 15.
  const __m128i l = _mm_srai_epi16(_mm_add_epi16(low.base, _mm_mulhi_epi16(low.difference, weight)), 6);
  const __m128i h = _mm_srai_epi16(_mm_add_epi16(high.base, _mm_mulhi_epi16(high.difference, weight)), 6);
  // The saturating pack puts the low eight bytes back before the high eight, in source order.
  return _mm_packus_epi16(l, h);
}

struct Block128 {
  Lanes128 low;
  Lanes128 high;
};

[[gnu::target("ssse3")]] inline Block128 Load128(const std::uint8_t* upper, const std::uint8_t* lower) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias = _mm_set1_epi16(32);
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
  // Zero-unpacking splits the 16 loaded bytes into two halves of eight 16-bit lanes.
  return {Split128(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), bias),
          Split128(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), bias)};
}

[[gnu::target("ssse3")]] std::int32_t MixRunSsse3(std::uint8_t* dst, std::int32_t count, std::int16_t twiceWeight,
                                                  const std::uint8_t* upper, const std::uint8_t* lower) {
  const __m128i weight = _mm_set1_epi16(twiceWeight);
  std::int32_t i = 0;
  // Only whole 16-byte pieces: count 40 forms 32 and returns 32, and the caller finishes bytes 32
  // to 39.
  for (; i + 16 <= count; i += 16) {
    const Block128 block = Load128(upper + i, lower + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Mix128(block.low, block.high, weight));
  }
  return i;
}

[[gnu::target("ssse3")]] std::int32_t MixRunPairSsse3(std::uint8_t* dst0, std::uint8_t* dst1, std::int32_t count,
                                                      std::int16_t twiceWeight0, std::int16_t twiceWeight1,
                                                      const std::uint8_t* upper, const std::uint8_t* lower) {
  const __m128i weight0 = _mm_set1_epi16(twiceWeight0);
  const __m128i weight1 = _mm_set1_epi16(twiceWeight1);
  std::int32_t i = 0;
  for (; i + 16 <= count; i += 16) {
    // One load and split serves both destination rows; only the weight differs.
    const Block128 block = Load128(upper + i, lower + i);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst0 + i), Mix128(block.low, block.high, weight0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst1 + i), Mix128(block.low, block.high, weight1));
  }
  return i;
}

// The same with 32 bytes a step. Unpacking and packing both work inside each 128-bit half, so the
// bytes come back in their own order.
struct Block256 {
  __m256i lowBase, lowDifference, highBase, highDifference;
};

[[gnu::target("avx2")]] inline Block256 Load256(const std::uint8_t* upper, const std::uint8_t* lower) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bias = _mm256_set1_epi16(32);
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower));
  const __m256i aLow = _mm256_unpacklo_epi8(a, zero);
  const __m256i aHigh = _mm256_unpackhi_epi8(a, zero);
  return {_mm256_add_epi16(_mm256_slli_epi16(aLow, 6), bias),
          _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(b, zero), aLow), 7),
          _mm256_add_epi16(_mm256_slli_epi16(aHigh, 6), bias),
          _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(b, zero), aHigh), 7)};
}

[[gnu::target("avx2")]] inline __m256i Mix256(const Block256& block, __m256i weight) {
  const __m256i l =
      _mm256_srai_epi16(_mm256_add_epi16(block.lowBase, _mm256_mulhi_epi16(block.lowDifference, weight)), 6);
  const __m256i h =
      _mm256_srai_epi16(_mm256_add_epi16(block.highBase, _mm256_mulhi_epi16(block.highDifference, weight)), 6);
  return _mm256_packus_epi16(l, h);
}

[[gnu::target("avx2")]] std::int32_t MixRunAvx2(std::uint8_t* dst, std::int32_t count, std::int16_t twiceWeight,
                                                const std::uint8_t* upper, const std::uint8_t* lower) {
  const __m256i weight = _mm256_set1_epi16(twiceWeight);
  std::int32_t i = 0;
  for (; i + 32 <= count; i += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), Mix256(Load256(upper + i, lower + i), weight));
  // After the 32-byte steps, at most one 16-byte piece remains for SSSE3. Count 56 forms 32 here
  // and 16 there, returning 48.
  return i + MixRunSsse3(dst + i, count - i, twiceWeight, upper + i, lower + i);
}

[[gnu::target("avx2")]] std::int32_t MixRunPairAvx2(std::uint8_t* dst0, std::uint8_t* dst1, std::int32_t count,
                                                    std::int16_t twiceWeight0, std::int16_t twiceWeight1,
                                                    const std::uint8_t* upper, const std::uint8_t* lower) {
  const __m256i weight0 = _mm256_set1_epi16(twiceWeight0);
  const __m256i weight1 = _mm256_set1_epi16(twiceWeight1);
  std::int32_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const Block256 block = Load256(upper + i, lower + i);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst0 + i), Mix256(block, weight0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst1 + i), Mix256(block, weight1));
  }
  // The pair's tail goes to the SSSE3 pair loop in the same way.
  return i + MixRunPairSsse3(dst0 + i, dst1 + i, count - i, twiceWeight0, twiceWeight1, upper + i, lower + i);
}

}  // namespace

std::int32_t FastMixRun(std::uint8_t* dst, std::int32_t count, std::int16_t twiceWeight, const std::uint8_t* upper,
                        const std::uint8_t* lower) {
  // Checked on every call, so the level in effect at that moment decides the width.
  switch (ActiveFastPathLevel()) {
    case FastPathLevel::kAvx2:
      return MixRunAvx2(dst, count, twiceWeight, upper, lower);
    case FastPathLevel::kSsse3:
      return MixRunSsse3(dst, count, twiceWeight, upper, lower);
    case FastPathLevel::kScalar:
      break;
  }
  // At the scalar level nothing is formed and the caller blends the whole row.
  return 0;
}

std::int32_t FastMixRunPair(std::uint8_t* dst0, std::uint8_t* dst1, std::int32_t count, std::int16_t twiceWeight0,
                            std::int16_t twiceWeight1, const std::uint8_t* upper, const std::uint8_t* lower) {
  switch (ActiveFastPathLevel()) {
    case FastPathLevel::kAvx2:
      return MixRunPairAvx2(dst0, dst1, count, twiceWeight0, twiceWeight1, upper, lower);
    case FastPathLevel::kSsse3:
      return MixRunPairSsse3(dst0, dst1, count, twiceWeight0, twiceWeight1, upper, lower);
    case FastPathLevel::kScalar:
      break;
  }
  return 0;
}

#else

// Without x86 vectors no byte is formed, so callers always take their scalar path.
std::int32_t FastMixRun(std::uint8_t*, std::int32_t, std::int16_t, const std::uint8_t*, const std::uint8_t*) {
  return 0;
}

std::int32_t FastMixRunPair(std::uint8_t*, std::uint8_t*, std::int32_t, std::int16_t, std::int16_t, const std::uint8_t*,
                            const std::uint8_t*) {
  return 0;
}

#endif

}  // namespace tavix::resize
