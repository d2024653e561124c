/*
 * Computes six-tap Lanczos rows. The horizontal helpers take, for each output column j, pixel b =
 * colOffset[j] / step and its taps b - 2 .. b + 3, clamp them near the image edges and weight them
 * by that column's six coefficients; the vertical helpers combine six ring rows with one set of
 * six coefficients. Integer outputs are truncated after a 1e-7 nudge and clamped, and only
 * VertLanczos_32f has a vector path.
 */
#include "resize/sse_lanczos_rows.h"

#include <xmmintrin.h>

#include <cstddef>
#include <type_traits>

#include "resize/real_convert.h"

namespace tavix::resize::sse {
namespace {

// s = p0, then + p1 .. + p5, each product and each addition rounded to single precision.
inline float SixTaps(const float x[6], const float* w) {
  // Sums strictly left to right; VertLanes follows the same sequence per lane.
  float s = x[0] * w[0];
  for (int k = 1; k < 6; ++k) {
    const float p = x[k] * w[k];
    s = s + p;
  }
  return s;
}

// Pixels left of the image read its first column, pixels right of it its last; bases whose six taps
// all lie inside the image (the interior run) read them directly.
template <int C, typename Sample>
void HorzLanczos(const Sample* src, std::ptrdiff_t step, const std::int32_t* colOffset, const float* coeff,
                 float* ring, std::int32_t width, std::int32_t roiX, std::int32_t extent) {
  // Tap indices are relative to src; clamping keeps them within -roiX .. extent - 1.
  const std::int32_t first = -roiX;
  const std::int32_t last = extent - 1;
  // coeff moves six floats per column, so xCoeff holds 6 x width values.
  for (std::int32_t j = 0; j < width; ++j, coeff += 6) {
    // Example: step 3 and colOffset 30 give b = 10, taps 8 .. 13.
    const std::int32_t b = static_cast<std::int32_t>(colOffset[j] / step);
    std::int32_t tap[6];
    // With first 0, last 9 and b = 1, taps -1 .. 4 become 0, 0, 1, 2, 3, 4.
    const bool interior = b - 2 >= first && b + 3 <= last;
    for (int k = 0; k < 6; ++k) tap[k] = interior ? b + k - 2 : ClampInt(b + k - 2, first, last);
    for (int c = 0; c < C; ++c) {
      float x[6];
      for (int k = 0; k < 6; ++k) x[k] = static_cast<float>(src[tap[k] * step + c]);
      ring[j * C + c] = SixTaps(x, coeff);
    }
  }
}

template <typename Out>
inline Out Convert(float s) {
  if constexpr (std::is_same_v<Out, float>) {
    return s;
  } else {
    constexpr std::int32_t kMax = sizeof(Out) == 1 ? 255 : 65535;
    // Example for 8u: -0.4 gives 0, 300.2 gives 255, 12.99 gives 12.
    const std::int32_t n = TruncSaturated(static_cast<double>(s) + 0.0000001);
    return static_cast<Out>(n <= 0 ? 0 : (n >= kMax ? kMax : n));
  }
}

inline float VertValue(const float* const r[6], const float* w, std::ptrdiff_t e) {
  const float x[6] = {r[0][e], r[1][e], r[2][e], r[3][e], r[4][e], r[5][e]};
  return SixTaps(x, w);
}

template <typename Out>
void VertScalar(Out* dst, std::int32_t count, const float* w, const float* const r[6]) {
  for (std::int32_t e = 0; e < count; ++e) dst[e] = Convert<Out>(VertValue(r, w, e));
}

template <typename Out>
void Vert3of4(Out* dst, std::int32_t width, const float* w, const float* const r[6]) {
  // Ring element 3i + c goes to dst[4i + c]; dst[4i + 3] is never written.
  for (std::int32_t i = 0; i < width; ++i)
    for (int c = 0; c < 3; ++c) dst[4 * i + c] = Convert<Out>(VertValue(r, w, 3 * i + c));
}

bool Overlaps(const void* a, std::size_t aBytes, const void* b, std::size_t bBytes) {
  const auto x = reinterpret_cast<std::uintptr_t>(a);
  const auto y = reinterpret_cast<std::uintptr_t>(b);
  // True when each byte range starts before the other ends.
  return x < y + bBytes && y < x + aBytes;
}

inline __m128 VertLanes(const float* const r[6], const __m128 w[6], std::ptrdiff_t e) {
  // Unaligned loads, since the prologue aligns dst, not the ring rows.
  __m128 s = _mm_mul_ps(_mm_loadu_ps(r[0] + e), w[0]);
  for (int k = 1; k < 6; ++k) s = _mm_add_ps(s, _mm_mul_ps(_mm_loadu_ps(r[k] + e), w[k]));
  return s;
}

}  // namespace

// Each expansion defines the C1, C3 and C4 horizontal helpers (1, the caller's stride and 4
// elements between pixels) and the 3of4 vertical helper for one sample type.
#define TAVIX_SSE_LANCZOS_ROWS(suffix, Sample)                                                                    \
  void HorzLanczosC1_##suffix(const Sample* src, const std::int32_t* colOffset, const float* xCoeff, float* ring, \
                              std::int32_t width, std::int32_t roiX, std::int32_t extent) {                       \
    HorzLanczos<1>(src, 1, colOffset, xCoeff, ring, width, roiX, extent);                                         \
  }                                                                                                               \
  void HorzLanczosC3_##suffix(const Sample* src, std::int32_t stride, const std::int32_t* colOffset,             \
                              const float* xCoeff, float* ring, std::int32_t width, std::int32_t roiX,           \
                              std::int32_t extent) {                                                              \
    HorzLanczos<3>(src, stride, colOffset, xCoeff, ring, width, roiX, extent);                                    \
  }                                                                                                               \
  void HorzLanczosC4_##suffix(const Sample* src, const std::int32_t* colOffset, const float* xCoeff, float* ring, \
                              std::int32_t width, std::int32_t roiX, std::int32_t extent) {                       \
    HorzLanczos<4>(src, 4, colOffset, xCoeff, ring, width, roiX, extent);                                         \
  }                                                                                                               \
  void VertLanczos3of4_##suffix(Sample* dst, std::int32_t width, const float* yCoeff, const float* r0,            \
                                const float* r1, const float* r2, const float* r3, const float* r4,              \
                                const float* r5) {                                                                \
    const float* const rows[6] = {r0, r1, r2, r3, r4, r5};                                                        \
    Vert3of4(dst, width, yCoeff, rows);                                                                           \
  }

TAVIX_SSE_LANCZOS_ROWS(8u, std::uint8_t)
TAVIX_SSE_LANCZOS_ROWS(16u, std::uint16_t)
TAVIX_SSE_LANCZOS_ROWS(32f, float)

#undef TAVIX_SSE_LANCZOS_ROWS

void VertLanczos_8u(std::uint8_t* dst, std::int32_t count, const float* yCoeff, const float* r0, const float* r1,
                    const float* r2, const float* r3, const float* r4, const float* r5) {
  // The 8u and 16u vertical helpers run the scalar path for every element.
  const float* const rows[6] = {r0, r1, r2, r3, r4, r5};
  VertScalar(dst, count, yCoeff, rows);
}

void VertLanczos_16u(std::uint16_t* dst, std::int32_t count, const float* yCoeff, const float* r0, const float* r1,
                     const float* r2, const float* r3, const float* r4, const float* r5) {
  const float* const rows[6] = {r0, r1, r2, r3, r4, r5};
  VertScalar(dst, count, yCoeff, rows);
}

void VertLanczos_32f(float* dst, std::int32_t count, const float* yCoeff, const float* r0, const float* r1,
                     const float* r2, const float* r3, const float* r4, const float* r5) {
  const float* const rows[6] = {r0, r1, r2, r3, r4, r5};
  // Nothing is written for zero or negative counts.
  if (count <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(float);
  // The whole row runs scalar for fewer than 11 elements, a dst off a 4-byte boundary, or a dst
  // range overlapping the six coefficients or any ring row.
  bool scalar = count < 11 || reinterpret_cast<std::uintptr_t>(dst) % 4 != 0 ||
                Overlaps(dst, bytes, yCoeff, 6 * sizeof(float));
  for (int k = 0; k < 6 && !scalar; ++k) scalar = Overlaps(dst, bytes, rows[k], bytes);
  if (scalar) return VertScalar(dst, count, yCoeff, rows);

  // Floats until dst reaches a 16-byte boundary: dst mod 16 = 8 gives 2, 0 gives 0, never more
  // than 3; with count at least 11, at least eight elements remain for one vector step.
  const std::int32_t prologue = static_cast<std::int32_t>((16 - reinterpret_cast<std::uintptr_t>(dst) % 16) % 16 / 4);
  VertScalar(dst, prologue, yCoeff, rows);
  __m128 w[6];
  for (int k = 0; k < 6; ++k) w[k] = _mm_set1_ps(yCoeff[k]);
  // Example: count 21 and prologue 2 give end 18, leaving elements 18 .. 20 to the tail loop.
  const std::int32_t end = prologue + (count - prologue) / 8 * 8;
  std::int32_t e = prologue;
  for (; e < end; e += 8) {
    // Hints each row's data 64 bytes ahead with the non-temporal hint; a prefetch does not fault.
    for (int k = 0; k < 6; ++k) _mm_prefetch(reinterpret_cast<const char*>(rows[k] + e) + 64, _MM_HINT_NTA);
    // Aligned stores hold because dst + prologue is on a 16-byte boundary and e advances by eight
    // floats.
    _mm_store_ps(dst + e, VertLanes(rows, w, e));
    _mm_store_ps(dst + e + 4, VertLanes(rows, w, e + 4));
  }
  // Out is float here, so the tail stores VertValue without Convert.
  for (; e < count; ++e) dst[e] = VertValue(rows, yCoeff, e);
}

}  // namespace tavix::resize::sse
