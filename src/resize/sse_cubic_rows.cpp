/*
 * Computes four-tap cubic interpolation for the resize row passes. The horizontal helpers read
 * taps -1 .. +2 around each colOffset[j], weight them by t[j] and write one float per column and
 * channel into a ring row. The vertical helpers combine ring rows r0 .. r3 with one fraction t
 * into a row of 8u, 16u or 32f samples. The 3of4 variants write three channels per four-element
 * pixel and leave every fourth destination element untouched. Vector parts that use MMX end with
 * _mm_empty so floating-point code can run afterwards.
 */
#include "resize/sse_cubic_rows.h"

#include <mmintrin.h>
#include <xmmintrin.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "resize/real_convert.h"

namespace tavix::resize::sse {
namespace {

// One unit in the last place below the single nearest to 1/3, and the vector conversions' bias.
const float kThird = std::bit_cast<float>(0x3EAAAAAAu);
const float kVectorBias = std::bit_cast<float>(0x3727C5ACu);  // 1e-5

// ---- scalar remainders: weights (t x w1) x 0.5 and ((t - 1) x w2) / 3 ----

struct ScalarWeights {
  // Newton-form coefficients counted from the tap at -1: w1 = t + 1, w2 = t(t + 1)/2, w3 = (t -
  // 1)t(t + 1)/6. At t = 0 the value reduces to p1, at t = 1 to p2.
  float w1, w2, w3;
};
// Scalar order: t x w1 before halving, then a true division by 3; the vector bodies halve t first
// and multiply by kThird, so the two paths can differ in the last bit.
inline ScalarWeights RemainderWeights(float t) {
  const float w1 = t + 1.0f;
  const float w2 = (t * w1) * 0.5f;
  const float w3 = ((t - 1.0f) * w2) / 3.0f;
  return {w1, w2, w3};
}
// Adds the highest-order term first (p0 + d3 w3, then d2 w2, then d1 w1); the vector bodies add
// (p0 + d1 w1) to (d2 w2 + d3 w3) instead.
inline float RemainderValue(float p0, float d1, float d2, float d3, const ScalarWeights& w) {
  const float a = p0 + d3 * w.w3;
  const float b = a + d2 * w.w2;
  return b + d1 * w.w1;
}
// d1, d2, d3 are the first, second and third forward differences of p0 .. p3; d3 works out to p3 -
// 3 p2 + 3 p1 - p0.
inline float HorzRemainder(float p0, float p1, float p2, float p3, const ScalarWeights& w) {
  const float d1 = p1 - p0;
  const float d2 = (p2 - p1) - d1;
  const float d3 = ((p1 - (p2 + p2)) + p3) - d2;
  return RemainderValue(p0, d1, d2, d3, w);
}
// Same differences as HorzRemainder with d3 grouped as ((p3 - p2) - p2 + p1) - d2, which can round
// differently.
inline float VertRemainder(float p0, float p1, float p2, float p3, const ScalarWeights& w) {
  const float d1 = p1 - p0;
  const float d2 = (p2 - p1) - d1;
  const float d3 = (((p3 - p2) - p2) + p1) - d2;
  return RemainderValue(p0, d1, d2, d3, w);
}

// Widened, nudged by 1e-7 in double precision, truncated toward zero, clamped.
template <typename Out>
inline Out RemainderConvert(float f) {
  if constexpr (std::is_same_v<Out, float>) {
    return f;
  } else {
    constexpr std::int32_t kMax = sizeof(Out) == 1 ? 255 : 65535;
    // 254.9999 becomes 254 here, where the vector conversion rounds it to 255; results below 0
    // give 0 and above kMax give kMax.
    const std::int32_t n = TruncSaturated(static_cast<double>(f) + 0.0000001);
    return static_cast<Out>(n <= 0 ? 0 : (n >= kMax ? kMax : n));
  }
}

// ---- vector bodies ----

inline __m128 HorzVector(__m128 p0, __m128 p1, __m128 p2, __m128 p3, __m128 t) {
  // Lane k of p0 .. p3 holds taps -1 .. +2 of output column k, and lane k of t its fraction.
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 w1 = _mm_add_ps(t, one);
  const __m128 w2 = _mm_mul_ps(_mm_mul_ps(t, _mm_set1_ps(0.5f)), w1);
  const __m128 w3 = _mm_mul_ps(_mm_sub_ps(t, one), _mm_mul_ps(w2, _mm_set1_ps(kThird)));
  const __m128 d1 = _mm_sub_ps(p1, p0);
  const __m128 d2 = _mm_sub_ps(_mm_sub_ps(p2, p1), d1);
  const __m128 d3 = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(p3, p2), p2), _mm_sub_ps(p1, d2));
  return _mm_add_ps(_mm_add_ps(p0, _mm_mul_ps(d1, w1)), _mm_add_ps(_mm_mul_ps(d2, w2), _mm_mul_ps(d3, w3)));
}

struct VectorWeights {
  __m128 w1, w2, w3;
};
inline VectorWeights VertWeights(float t) {
  const float w1 = t + 1.0f;
  const float w2 = (t * 0.5f) * w1;
  const float w3 = ((t - 1.0f) * kThird) * w2;
  return {_mm_set1_ps(w1), _mm_set1_ps(w2), _mm_set1_ps(w3)};
}
inline __m128 VertVector(const float* r0, const float* r1, const float* r2, const float* r3, std::ptrdiff_t i,
                         const VectorWeights& w) {
  const __m128 p0 = _mm_load_ps(r0 + i);
  const __m128 p1 = _mm_load_ps(r1 + i);
  const __m128 p2 = _mm_load_ps(r2 + i);
  const __m128 p3 = _mm_load_ps(r3 + i);
  const __m128 d1 = _mm_sub_ps(p1, p0);
  const __m128 d2 = _mm_sub_ps(_mm_sub_ps(p2, p1), d1);
  const __m128 d3 = _mm_add_ps(_mm_sub_ps(p3, d2), _mm_sub_ps(_mm_sub_ps(p1, p2), p2));
  return _mm_add_ps(_mm_add_ps(p0, _mm_mul_ps(d1, w.w1)), _mm_add_ps(_mm_mul_ps(d2, w.w2), _mm_mul_ps(d3, w.w3)));
}

// Four adjacent taps starting at p as floats, lane 0 first.
inline __m128 LoadTaps(const std::uint8_t* p) {
  // Four bytes through memcpy, so p needs no alignment; _mm_cvtpu8_ps widens the low four unsigned
  // bytes.
  std::int32_t word;
  std::memcpy(&word, p, sizeof word);
  return _mm_cvtpu8_ps(_mm_cvtsi32_si64(word));
}
inline __m128 LoadTaps(const std::uint16_t* p) {
  __m64 words;
  std::memcpy(&words, p, sizeof words);
  return _mm_cvtpu16_ps(words);
}
// Two 64-bit loads, so p need not be 16-byte aligned.
inline __m128 LoadTaps(const float* p) {
  __m128 v = _mm_setzero_ps();
  v = _mm_loadl_pi(v, reinterpret_cast<const __m64*>(p));
  return _mm_loadh_pi(v, reinterpret_cast<const __m64*>(p + 2));
}

// n must be a multiple of 4, as the loop has no tail; each LoadTaps gathers taps -1 .. +2 of one
// column.
template <typename Sample>
void HorzCubicC1Simd(const Sample* src, std::int32_t n, const std::int32_t* colOffset, const float* t, float* ring) {
  for (std::int32_t j = 0; j < n; j += 4) {
    __m128 c0 = LoadTaps(src + colOffset[j] - 1);
    __m128 c1 = LoadTaps(src + colOffset[j + 1] - 1);
    __m128 c2 = LoadTaps(src + colOffset[j + 2] - 1);
    __m128 c3 = LoadTaps(src + colOffset[j + 3] - 1);
    // After the transpose c0 holds tap -1 of the four columns, c1 tap 0 and so on, the layout
    // HorzVector takes.
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_store_ps(ring + j, HorzVector(c0, c1, c2, c3, _mm_load_ps(t + j)));
  }
  // Only the 8u and 16u loads go through __m64 values, so only they leave MMX state to clear.
  if constexpr (!std::is_same_v<Sample, float>) _mm_empty();
}

// Channel by channel, four pixels per step, one load per tap; results stored one float each at the
// ring row's pixel stride C.
template <int C, typename Sample>
void HorzCubicCnSimd(const Sample* src, std::int32_t n, std::ptrdiff_t step, const std::int32_t* colOffset,
                     const float* t, float* ring) {
  // step is the element distance between neighbouring pixels and colOffset[j] + c the centre tap
  // of channel c; taps are read one sample at a time, so none is assumed adjacent in memory.
  for (int c = 0; c < C; ++c) {
    for (std::int32_t j = 0; j < n; j += 4) {
      __m128 col[4];
      for (int k = 0; k < 4; ++k) {
        const Sample* p = src + colOffset[j + k] + c;
        // _mm_set_ps fills lanes highest first, so lane 0 holds p[-step] and lane 3 p[2 step].
        col[k] = _mm_set_ps(static_cast<float>(p[2 * step]), static_cast<float>(p[step]), static_cast<float>(p[0]),
                            static_cast<float>(p[-step]));
      }
      _MM_TRANSPOSE4_PS(col[0], col[1], col[2], col[3]);
      __m128 value = HorzVector(col[0], col[1], col[2], col[3], _mm_load_ps(t + j));
      // Stores lane 0, then rotates one lane down so the next column's value reaches lane 0.
      for (int k = 0; k < 4; ++k) {
        _mm_store_ss(ring + (j + k) * C + c, value);
        value = _mm_shuffle_ps(value, value, _MM_SHUFFLE(0, 3, 2, 1));
      }
    }
  }
}

// Vector conversions of four values: 8u through signed 16-bit and unsigned 8-bit saturation, 16u
// by compare-and-select into 0..65535; both after + 1e-5 and rounding to nearest.
inline std::uint32_t VectorTo8u(__m128 f) {
  // _mm_cvtps_pi16 rounds to signed 16-bit and _mm_packs_pu16 saturates to 0 .. 255: 255.6 gives
  // 256 then 255, -3.2 gives -3 then 0. The bytes sit in the low 32 bits, lane 0 lowest.
  const __m64 words = _mm_cvtps_pi16(_mm_add_ps(f, _mm_set1_ps(kVectorBias)));
  const __m64 bytes = _mm_packs_pu16(words, _mm_setzero_si64());
  return static_cast<std::uint32_t>(_mm_cvtsi64_si32(bytes));
}
// Two signed 32-bit lanes: negatives are zeroed by the mask, then lanes above 65535 become 65535,
// so 70000 gives 65535 and -5 gives 0.
inline __m64 Clamp16u(__m64 v) {
  const __m64 max = _mm_set1_pi32(65535);
  const __m64 negative = _mm_cmpgt_pi32(_mm_setzero_si64(), v);
  v = _mm_andnot_si64(negative, v);
  const __m64 above = _mm_cmpgt_pi32(v, max);
  return _mm_or_si64(_mm_and_si64(above, max), _mm_andnot_si64(above, v));
}
inline void VectorTo16u(__m128 f, std::uint16_t out[4]) {
  const __m128 biased = _mm_add_ps(f, _mm_set1_ps(kVectorBias));
  const __m64 lo = Clamp16u(_mm_cvtps_pi32(biased));
  // _mm_cvtps_pi32 converts only lanes 0 and 1, so the high pair is first moved down.
  const __m64 hi = Clamp16u(_mm_cvtps_pi32(_mm_movehl_ps(biased, biased)));
  out[0] = static_cast<std::uint16_t>(_mm_cvtsi64_si32(lo));
  out[1] = static_cast<std::uint16_t>(_mm_cvtsi64_si32(_mm_srli_si64(lo, 32)));
  out[2] = static_cast<std::uint16_t>(_mm_cvtsi64_si32(hi));
  out[3] = static_cast<std::uint16_t>(_mm_cvtsi64_si32(_mm_srli_si64(hi, 32)));
}

// Four converted values of one group, lane 0 first.
template <typename Out>
inline void VectorConvert(__m128 f, Out out[4]) {
  // The float store is unaligned and the 8u copy uses memcpy, so out needs no particular
  // alignment.
  if constexpr (std::is_same_v<Out, float>) {
    _mm_storeu_ps(out, f);
  } else if constexpr (sizeof(Out) == 1) {
    const std::uint32_t packed = VectorTo8u(f);
    std::memcpy(out, &packed, sizeof packed);
  } else {
    VectorTo16u(f, out);
  }
}

template <typename Out>
void VertCubicSimd(Out* dst, std::int32_t n, float t, const float* r0, const float* r1, const float* r2,
                   const float* r3) {
  const VectorWeights w = VertWeights(t);
  if constexpr (std::is_same_v<Out, float>) {
    // Checked once per row, so the store choice is fixed for the whole loop.
    const bool aligned = reinterpret_cast<std::uintptr_t>(dst) % 16 == 0;
    for (std::int32_t i = 0; i < n; i += 4) {
      const __m128 f = VertVector(r0, r1, r2, r3, i, w);
      if (aligned) {
        _mm_store_ps(dst + i, f);
      } else {
        _mm_storeu_ps(dst + i, f);
      }
    }
  } else {
    for (std::int32_t i = 0; i < n; i += 4) VectorConvert(VertVector(r0, r1, r2, r3, i, w), dst + i);
    // VectorConvert uses MMX for 8u and 16u, so the state is cleared once after the loop.
    _mm_empty();
  }
}

// Ring element e of a three-channel row lands on destination element (e / 3) x 4 + e mod 3.
inline std::ptrdiff_t Position3of4(std::ptrdiff_t e) { return e / 3 * 4 + e % 3; }

template <typename Out>
void VertCubic3of4Simd(Out* dst, std::int32_t n, float t, const float* r0, const float* r1, const float* r2,
                       const float* r3) {
  const VectorWeights w = VertWeights(t);
  // n counts ring elements, not pixels, so a group of four can straddle two pixels.
  for (std::int32_t i = 0; i < n; i += 4) {
    Out values[4];
    VectorConvert(VertVector(r0, r1, r2, r3, i, w), values);
    // Values are scattered one by one: element 7 goes to 2 x 4 + 1 = 9, and element 4 x pixel + 3
    // is never written.
    for (int k = 0; k < 4; ++k) dst[Position3of4(i + k)] = values[k];
  }
  _mm_empty();
}

// ---- helpers: vector body for the first n - n mod 4, scalar remainder for the rest ----

template <typename Sample>
void HorzC1(const Sample* src, std::int32_t width, const std::int32_t* colOffset, const float* t, float* ring) {
  // Example: width 10 gives m = 8, columns 0 .. 7 vector and 8, 9 in the loop below; widths under
  // 4 run all scalar.
  const std::int32_t m = width - width % 4;
  if (m >= 4) HorzCubicC1Simd(src, m, colOffset, t, ring);
  for (std::int32_t j = m; j < width; ++j) {
    // Taps p[-1] .. p[2] match the vector body's loads from colOffset[j] - 1.
    const Sample* p = src + colOffset[j];
    ring[j] = HorzRemainder(static_cast<float>(p[-1]), static_cast<float>(p[0]), static_cast<float>(p[1]),
                            static_cast<float>(p[2]), RemainderWeights(t[j]));
  }
}

template <int C, typename Sample>
void HorzCn(const Sample* src, std::int32_t width, std::ptrdiff_t step, const std::int32_t* colOffset,
            const float* t, float* ring) {
  const std::int32_t m = width - width % 4;
  // width counts pixels; ring receives width x C floats.
  if (m >= 4) HorzCubicCnSimd<C>(src, m, step, colOffset, t, ring);
  for (std::int32_t j = m; j < width; ++j) {
    const ScalarWeights w = RemainderWeights(t[j]);
    const Sample* p = src + colOffset[j];
    for (int c = 0; c < C; ++c)
      ring[j * C + c] = HorzRemainder(static_cast<float>(p[c - step]), static_cast<float>(p[c]),
                                      static_cast<float>(p[c + step]), static_cast<float>(p[c + 2 * step]), w);
  }
}

template <typename Out>
void Vert(Out* dst, std::int32_t count, float t, const float* r0, const float* r1, const float* r2, const float* r3) {
  // count counts elements of the ring and destination rows, not pixels.
  const std::int32_t m = count - count % 4;
  if (m >= 4) VertCubicSimd(dst, m, t, r0, r1, r2, r3);
  const ScalarWeights w = RemainderWeights(t);
  for (std::int32_t i = m; i < count; ++i) dst[i] = RemainderConvert<Out>(VertRemainder(r0[i], r1[i], r2[i], r3[i], w));
}

template <typename Out>
void Vert3of4(Out* dst, std::int32_t width, float t, const float* r0, const float* r1, const float* r2,
              const float* r3) {
  // Example: width 5 gives n = 15 and m = 12; elements 12 .. 14 are pixel 4's channels, starting
  // at d = Position3of4(12) = 16 with channel 0.
  const std::int32_t n = 3 * width;
  const std::int32_t m = n - n % 4;
  if (m >= 4) VertCubic3of4Simd(dst, m, t, r0, r1, r2, r3);
  const ScalarWeights w = RemainderWeights(t);
  std::ptrdiff_t d = Position3of4(m);
  int channel = m % 3;
  for (std::int32_t i = m; i < n; ++i) {
    dst[d++] = RemainderConvert<Out>(VertRemainder(r0[i], r1[i], r2[i], r3[i], w));
    // After a pixel's third channel, d skips the untouched fourth element.
    if (++channel == 3) {
      channel = 0;
      ++d;
    }
  }
}

}  // namespace

void HorzCubicC1_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                    const float* xFraction, float* ring) {
  HorzC1(src, width, colOffset, xFraction, ring);
}
// C3 takes the caller's stride as the step between pixels; C4 fixes it at 4 elements.
void HorzCubicC3_8u(const std::uint8_t* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                    const float* xFraction, float* ring) {
  HorzCn<3>(src, width, stride, colOffset, xFraction, ring);
}
void HorzCubicC4_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                    const float* xFraction, float* ring) {
  HorzCn<4>(src, width, 4, colOffset, xFraction, ring);
}
void VertCubic_8u(std::uint8_t* dst, std::int32_t count, float t, const float* r0, const float* r1, const float* r2,
                  const float* r3) {
  Vert(dst, count, t, r0, r1, r2, r3);
}
void VertCubic3of4_8u(std::uint8_t* dst, std::int32_t width, float t, const float* r0, const float* r1,
                      const float* r2, const float* r3) {
  Vert3of4(dst, width, t, r0, r1, r2, r3);
}

void HorzCubicC1_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const float* xFraction, float* ring) {
  HorzC1(src, width, colOffset, xFraction, ring);
}
void HorzCubicC3_16u(const std::uint16_t* src, std::int32_t width, std::int32_t stride,
                     const std::int32_t* colOffset, const float* xFraction, float* ring) {
  HorzCn<3>(src, width, stride, colOffset, xFraction, ring);
}
void HorzCubicC4_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const float* xFraction, float* ring) {
  HorzCn<4>(src, width, 4, colOffset, xFraction, ring);
}
void VertCubic_16u(std::uint16_t* dst, std::int32_t count, float t, const float* r0, const float* r1,
                   const float* r2, const float* r3) {
  Vert(dst, count, t, r0, r1, r2, r3);
}
void VertCubic3of4_16u(std::uint16_t* dst, std::int32_t width, float t, const float* r0, const float* r1,
                       const float* r2, const float* r3) {
  Vert3of4(dst, width, t, r0, r1, r2, r3);
}

void HorzCubicC1_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xFraction,
                     float* ring) {
  HorzC1(src, width, colOffset, xFraction, ring);
}
void HorzCubicC3_32f(const float* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                     const float* xFraction, float* ring) {
  HorzCn<3>(src, width, stride, colOffset, xFraction, ring);
}
void HorzCubicC4_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xFraction,
                     float* ring) {
  HorzCn<4>(src, width, 4, colOffset, xFraction, ring);
}
void VertCubic_32f(float* dst, std::int32_t count, float t, const float* r0, const float* r1, const float* r2,
                   const float* r3) {
  Vert(dst, count, t, r0, r1, r2, r3);
}

// Scalar only, with its own order of operations.
void VertCubic3of4_32f(float* dst, std::int32_t width, float t, const float* r0, const float* r1, const float* r2,
                       const float* r3) {
  // Weights come from RemainderWeights; destination pixels receive channels 0 .. 2 only.
  const ScalarWeights w = RemainderWeights(t);
  for (std::int32_t j = 0; j < width; ++j)
    for (int c = 0; c < 3; ++c) {
      const std::ptrdiff_t e = 3 * j + c;
      const float p0 = r0[e], p1 = r1[e], p2 = r2[e], p3 = r3[e];
      const float d1 = p1 - p0;
      // d2 and d3 regroup the same differences and p0 is added last, so results can differ from
      // the other helpers in the last bit.
      const float d2 = (p2 - d1) - p1;
      const float d3 = (((p3 - d2) - p2) - p2) + p1;
      dst[4 * j + c] = ((d3 * w.w3 + d2 * w.w2) + d1 * w.w1) + p0;
    }
}

}  // namespace tavix::resize::sse
