/*
 * Carries out the two-tap linear resize on rows. Horizontal passes blend each output column's left
 * and right source samples, found through colOffset, into a ring row; vertical passes blend an
 * upper and a lower ring row into destination samples. Integer samples use Q14 weights: 8u keeps
 * six extra fractional bits in the ring and drops them in the vertical step, while 16u rounds back
 * to sample units in both steps. Float samples use the same operation order in vector and scalar
 * code, so remainder loops give the same values as the SIMD lanes.
 */
#include "resize/sse_linear_rows.h"

#include <xmmintrin.h>

#include <cstddef>
#include <cstdint>

namespace tavix::resize::sse {
namespace {

// With w0 + w1 = 16384 the result is the blend times 64: l = r = 200 gives (200 x 16384 + 128) >>
// 8 = 12800.
inline std::uint16_t Horz8u(std::int32_t l, std::int32_t r, std::int32_t w0, std::int32_t w1) {
  return static_cast<std::uint16_t>((l * w0 + r * w1 + 128) >> 8);
}
// Removes both scales at once, 64 from the ring and 16384 from the weights, since 64 x 16384 =
// 2^20, and 524288 = 2^19 rounds half up. Example: u = d = 12800 with keep + fy = 16384 gives 200
// back.
inline std::uint8_t Vert8u(std::int32_t u, std::int32_t d, std::int32_t keep, std::int32_t fy) {
  return static_cast<std::uint8_t>((u * keep + d * fy + 524288) >> 20);
}
// Returns sample units; with weights summing to 16384 the largest sum, 65535 x 16384 + 8192, still
// fits in 32 signed bits.
inline std::uint16_t Horz16u(std::int32_t l, std::int32_t r, std::int32_t w0, std::int32_t w1) {
  return static_cast<std::uint16_t>((l * w0 + r * w1 + 8192) >> 14);
}
inline std::uint16_t Vert16u(std::int32_t u, std::int32_t d, std::int32_t keep, std::int32_t fy) {
  return static_cast<std::uint16_t>((u * keep + d * fy + 8192) >> 14);
}
// L + (R - L) x a, three single-precision roundings.
inline float Horz32f(float l, float r, float a) {
  // Subtract, multiply, add, each rounded to float; the vector loop in HorzLinearC1_32f uses the
  // same order.
  const float diff = r - l;
  const float scaled = diff * a;
  return l + scaled;
}
// Two products and one sum, the same order as VertLinear_32f's vector loop.
inline float Vert32f(float u, float d, float keep, float fy) {
  const float upper = u * keep;
  const float lower = d * fy;
  return upper + lower;
}

// Integer one-channel horizontal pass, two independent columns per step.
template <typename Sample, typename Op>
void HorzC1Pairs(const Sample* src, std::int32_t width, const std::int32_t* colOffset, const std::uint16_t* w,
                 std::uint16_t* ring, Op op) {
  // colOffset[j] points at column j's left sample and the right one follows it directly; w holds
  // two weights per column, left then right, so column j reads w[2j] and w[2j+1].
  std::int32_t j = 0;
  for (; j + 2 <= width; j += 2) {
    const Sample* a = src + colOffset[j];
    const Sample* b = src + colOffset[j + 1];
    const std::uint16_t va = op(a[0], a[1], w[2 * j], w[2 * j + 1]);
    const std::uint16_t vb = op(b[0], b[1], w[2 * j + 2], w[2 * j + 3]);
    ring[j] = va;
    ring[j + 1] = vb;
  }
  // An odd width leaves one column, done alone.
  if (j < width) {
    const Sample* a = src + colOffset[j];
    ring[j] = op(a[0], a[1], w[2 * j], w[2 * j + 1]);
  }
}

// Integer three- or four-channel horizontal pass, one pixel per step; the right pixel is `step`
// samples after the left one.
template <int C, typename Sample, typename Op>
void HorzCn(const Sample* src, std::int32_t width, std::ptrdiff_t step, const std::int32_t* colOffset,
            const std::uint16_t* w, std::uint16_t* ring, Op op) {
  // The ring row is packed C samples per pixel whatever step is, so a three-channel source with
  // stride 4 still yields three ring samples per pixel.
  for (std::int32_t j = 0; j < width; ++j) {
    const Sample* l = src + colOffset[j];
    const std::int32_t w0 = w[2 * j];
    const std::int32_t w1 = w[2 * j + 1];
    for (int c = 0; c < C; ++c) ring[j * C + c] = op(l[c], l[step + c], w0, w1);
  }
}

template <typename Out, typename Op>
void VertPairs(Out* dst, std::int32_t count, std::int32_t fy, const std::uint16_t* u, const std::uint16_t* d, Op op) {
  // fy is the lower row's Q14 weight and keep the upper's, so the two always sum to 16384; fy =
  // 4096 weighs upper to lower 3:1.
  const std::int32_t keep = 16384 - fy;
  std::int32_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const Out a = op(u[i], d[i], keep, fy);
    const Out b = op(u[i + 1], d[i + 1], keep, fy);
    dst[i] = a;
    dst[i + 1] = b;
  }
  if (i < count) dst[i] = op(u[i], d[i], keep, fy);
}

template <typename Out, typename Op>
void Vert3of4(Out* dst, std::int32_t width, std::int32_t fy, const std::uint16_t* u, const std::uint16_t* d, Op op) {
  // Reads ring rows packed three samples per pixel, as HorzCn<3> writes them, and fills the first
  // three samples of each four-sample destination pixel; the fourth is left as it was.
  const std::int32_t keep = 16384 - fy;
  for (std::int32_t j = 0; j < width; ++j)
    for (int c = 0; c < 3; ++c) dst[4 * j + c] = op(u[3 * j + c], d[3 * j + c], keep, fy);
}

template <int C>
void HorzCn32f(const float* src, std::int32_t width, std::ptrdiff_t step, const std::int32_t* colOffset,
               const float* a, float* ring) {
  // Unlike the integer passes, a holds one weight per column, the share of the right sample.
  for (std::int32_t j = 0; j < width; ++j) {
    const float* l = src + colOffset[j];
    for (int c = 0; c < C; ++c) ring[j * C + c] = Horz32f(l[c], l[step + c], a[j]);
  }
}

}  // namespace

void HorzLinearC1_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* ring) {
  HorzC1Pairs(src, width, colOffset, xWeight, ring, Horz8u);
}
void HorzLinearC3_8u(const std::uint8_t* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* ring) {
  HorzCn<3>(src, width, stride, colOffset, xWeight, ring, Horz8u);
}
void HorzLinearC4_8u(const std::uint8_t* src, std::int32_t width, const std::int32_t* colOffset,
                     const std::uint16_t* xWeight, std::uint16_t* ring) {
  HorzCn<4>(src, width, 4, colOffset, xWeight, ring, Horz8u);
}
void VertLinear_8u(std::uint8_t* dst, std::int32_t count, std::int32_t fy, const std::uint16_t* upper,
                   const std::uint16_t* lower) {
  VertPairs(dst, count, fy, upper, lower, Vert8u);
}
void VertLinear3of4_8u(std::uint8_t* dst, std::int32_t width, std::int32_t fy, const std::uint16_t* upper,
                       const std::uint16_t* lower) {
  Vert3of4(dst, width, fy, upper, lower, Vert8u);
}

void HorzLinearC1_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                      const std::uint16_t* xWeight, std::uint16_t* ring) {
  HorzC1Pairs(src, width, colOffset, xWeight, ring, Horz16u);
}
void HorzLinearC3_16u(const std::uint16_t* src, std::int32_t width, std::int32_t stride,
                      const std::int32_t* colOffset, const std::uint16_t* xWeight, std::uint16_t* ring) {
  HorzCn<3>(src, width, stride, colOffset, xWeight, ring, Horz16u);
}
void HorzLinearC4_16u(const std::uint16_t* src, std::int32_t width, const std::int32_t* colOffset,
                      const std::uint16_t* xWeight, std::uint16_t* ring) {
  HorzCn<4>(src, width, 4, colOffset, xWeight, ring, Horz16u);
}
void VertLinear_16u(std::uint16_t* dst, std::int32_t count, std::int32_t fy, const std::uint16_t* upper,
                    const std::uint16_t* lower) {
  VertPairs(dst, count, fy, upper, lower, Vert16u);
}
void VertLinear3of4_16u(std::uint16_t* dst, std::int32_t width, std::int32_t fy, const std::uint16_t* upper,
                        const std::uint16_t* lower) {
  Vert3of4(dst, width, fy, upper, lower, Vert16u);
}

void HorzLinearC1_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xWeight,
                      float* ring) {
  std::int32_t j = 0;
  // Four columns per step; xWeight + j and ring + j keep their bases' 16-byte alignment because j
  // advances by four from zero, which the aligned load and store rely on.
  for (; j + 4 <= width; j += 4) {
    // Each column's (L, R) pair in one 8-byte load; two columns per register, then L and R apart.
    __m128 pairs01 = _mm_setzero_ps();
    __m128 pairs23 = _mm_setzero_ps();
    // Both halves of each zeroed register are overwritten by the partial loads, so the zeroing
    // only gives them a defined value to merge into.
    pairs01 = _mm_loadl_pi(pairs01, reinterpret_cast<const __m64*>(src + colOffset[j]));
    pairs01 = _mm_loadh_pi(pairs01, reinterpret_cast<const __m64*>(src + colOffset[j + 1]));
    pairs23 = _mm_loadl_pi(pairs23, reinterpret_cast<const __m64*>(src + colOffset[j + 2]));
    pairs23 = _mm_loadh_pi(pairs23, reinterpret_cast<const __m64*>(src + colOffset[j + 3]));
    // pairs01 holds L0 R0 L1 R1 and pairs23 L2 R2 L3 R3; selector (2,0,2,0) takes the even
    // elements, giving L0 L1 L2 L3, and (3,1,3,1) takes the odd ones, giving R0 R1 R2 R3.
    const __m128 l = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 r = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 a = _mm_load_ps(xWeight + j);
    const __m128 value = _mm_add_ps(l, _mm_mul_ps(_mm_sub_ps(r, l), a));
    _mm_store_ps(ring + j, value);
  }
  // The zero to three leftover columns go through Horz32f, which rounds exactly as the vector
  // lanes do.
  for (; j < width; ++j) {
    const float* l = src + colOffset[j];
    ring[j] = Horz32f(l[0], l[1], xWeight[j]);
  }
}
void HorzLinearC3_32f(const float* src, std::int32_t width, std::int32_t stride, const std::int32_t* colOffset,
                      const float* xWeight, float* ring) {
  HorzCn32f<3>(src, width, stride, colOffset, xWeight, ring);
}
void HorzLinearC4_32f(const float* src, std::int32_t width, const std::int32_t* colOffset, const float* xWeight,
                      float* ring) {
  HorzCn32f<4>(src, width, 4, colOffset, xWeight, ring);
}

void VertLinear_32f(float* dst, std::int32_t count, float fy, const float* upper, const float* lower) {
  const float keep = 1.0f - fy;
  const __m128 vkeep = _mm_set1_ps(keep);
  const __m128 vfy = _mm_set1_ps(fy);
  // Checked once, because i grows in steps of four floats, 16 bytes, so dst + i keeps dst's
  // alignment; upper and lower are read with aligned loads either way.
  const bool aligned = reinterpret_cast<std::uintptr_t>(dst) % 16 == 0;
  std::int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128 value =
        _mm_add_ps(_mm_mul_ps(_mm_load_ps(upper + i), vkeep), _mm_mul_ps(_mm_load_ps(lower + i), vfy));
    if (aligned) {
      _mm_store_ps(dst + i, value);
    } else {
      _mm_storeu_ps(dst + i, value);
    }
  }
  // Tail of up to three elements, using the same products and sum as the lanes.
  for (; i < count; ++i) dst[i] = Vert32f(upper[i], lower[i], keep, fy);
}
void VertLinear3of4_32f(float* dst, std::int32_t width, float fy, const float* upper, const float* lower) {
  // Scalar only, reading three packed ring samples per pixel and writing the first three of each
  // four-sample destination pixel.
  const float keep = 1.0f - fy;
  for (std::int32_t j = 0; j < width; ++j)
    for (int c = 0; c < 3; ++c) dst[4 * j + c] = Vert32f(upper[3 * j + c], lower[3 * j + c], keep, fy);
}

}  // namespace tavix::resize::sse
