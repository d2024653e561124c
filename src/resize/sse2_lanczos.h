/*
 * Resizes 8u, 16u and 32f pictures with a six-tap Lanczos filter whose weights are interpolated
 * from a table the caller passes. LanczosWeights turns each fraction into six weights.
 * ResizeLanczos then fills float work rows with a row pass, which sums over taps clamped to the
 * edge columns. For each destination row, a column pass combines six work rows with that row's six
 * weights. The six buffers form a ring rotated as yOffset advances, so a row already in the ring
 * is not filtered again, and rows missing at an edge are copies of the nearest fetched row.
 */
#pragma once

// Lanczos kernels of the SSE2-class core: six taps per axis, horizontal sums in single precision in
// tap order, vertical sums in double precision (8u, 16u: truncated after adding 1e-7, then clamped)
// or single precision (32f), with six work rows kept in a ring.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "resize/sse2_common.h"

namespace tavix::resize::sse2core {

// ---- weights ----

// Four weights: lane k is tap t[k] of the position with fraction f[k].
inline __m128 LanczosWeights4(__m128 f, __m128 t, const float* table) {
  // d = min(|t - 2 - f|, 3) is the distance of tap t (taps sit at -2..3 around P0) from the point
  // f past P0. The xor and andnot with the sign bit negate the value and take its absolute value.
  const __m128 sign = _mm_set1_ps(-0.0f);
  const __m128 raw = _mm_add_ps(_mm_sub_ps(_mm_xor_ps(f, sign), _mm_set1_ps(2.0f)), t);
  const __m128 d = _mm_min_ps(_mm_andnot_ps(sign, raw), _mm_set1_ps(3.0f));
  // The table is sampled every 0.01: u = 100 d, n = trunc(u), and the weight interpolates between
  // T[n] and T[n + 1]. For f = 0.25 and t = 1, d = 1.25, n = 125 and the weight is T[125]. d = 3
  // reads T[301], so the table needs 302 entries.
  const __m128 u = _mm_mul_ps(d, _mm_set1_ps(100.0f));
  const __m128i n = _mm_cvttps_epi32(u);
  alignas(16) std::int32_t index[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(index), n);
  // Gathers of neighbouring pairs T[n], T[n + 1].
  alignas(16) float lo[4];
  alignas(16) float hi[4];
  for (int k = 0; k < 4; ++k) {
    lo[k] = table[index[k]];
    hi[k] = table[index[k] + 1];
  }
  const __m128 tn = _mm_load_ps(lo);
  return _mm_add_ps(tn, _mm_mul_ps(_mm_sub_ps(u, _mm_cvtepi32_ps(n)), _mm_sub_ps(_mm_load_ps(hi), tn)));
}

inline float LanczosWeight1(float f, float t, const float* table) {
  float d = std::fabs(((-f) - 2.0f) + t);
  d = std::min(d, 3.0f);
  const float u = d * 100.0f;
  const auto n = static_cast<std::int32_t>(u);
  return table[n] + (u - static_cast<float>(n)) * (table[n + 1] - table[n]);
}

// Six weights per fraction, two positions (three aligned blocks) per step.
template <class V>
void LanczosWeights(const float* fractions, std::int32_t count, float* weights, const float* table) {
  // Weights are stored six per position, and a pair of positions fills three vectors. The first
  // holds taps 0-3 of p. The second holds taps 4-5 of p with taps 0-1 of p+1, since movelh puts
  // the two fractions in lanes 0-1 and 2-3. The third holds taps 2-5 of p+1. The aligned stores
  // need weights to be 16-byte aligned.
  const __m128 t0 = _mm_setr_ps(0, 1, 2, 3);
  const __m128 t1 = _mm_setr_ps(4, 5, 0, 1);
  const __m128 t2 = _mm_setr_ps(2, 3, 4, 5);
  std::int32_t p = 0;
  for (; p + 2 <= count; p += 2) {
    const __m128 a = _mm_set1_ps(fractions[p]);
    const __m128 b = _mm_set1_ps(fractions[p + 1]);
    float* out = weights + 6 * static_cast<std::ptrdiff_t>(p);
    _mm_store_ps(out, LanczosWeights4(a, t0, table));
    _mm_store_ps(out + 4, LanczosWeights4(_mm_movelh_ps(a, b), t1, table));
    _mm_store_ps(out + 8, LanczosWeights4(b, t2, table));
  }
  // With count 5, positions 0-3 go in pairs and position 4 is handled here.
  if (p < count)
    for (int t = 0; t < 6; ++t) weights[6 * p + t] = LanczosWeight1(fractions[p], static_cast<float>(t), table);
}

// ---- row passes ----

// Channels 1, 3 or 4 of pixels `stride` samples apart; taps past the image repeat its edge column.
template <typename T, int Channels>
void LanczosRowPixels(const T* pSrcRow, std::int32_t stride, const std::int32_t* xOffset, const float* xWeights,
                      float* pWork, std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcRight) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    // xOffset is in samples, so dividing by stride gives P0's pixel index relative to pSrcRow.
    const std::int32_t e = xOffset[j] / stride;
    const float* w = xWeights + 6 * static_cast<std::ptrdiff_t>(j);
    const T* tap[6];
    for (int t = 0; t < 6; ++t)
      tap[t] = pSrcRow + static_cast<std::ptrdiff_t>(std::clamp(e - 2 + t, -roiX, srcRight - 1)) * stride;
    float* out = pWork + static_cast<std::ptrdiff_t>(j) * Channels;
    for (int c = 0; c < Channels; ++c) {
      float acc = static_cast<float>(tap[0][c]) * w[0];
      for (int t = 1; t < 6; ++t) acc = acc + static_cast<float>(tap[t][c]) * w[t];
      out[c] = acc;
    }
  }
}

template <class V, typename T>
void LanczosRow_C1(const T* pSrcRow, const std::int32_t* xOffset, const float* xWeights, float* pWork,
                   std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcRight) {
  LanczosRowPixels<T, 1>(pSrcRow, 1, xOffset, xWeights, pWork, dstWidth, roiX, srcRight);
}

template <class V, typename T>
void LanczosRow_C4(const T* pSrcRow, const std::int32_t* xOffset, const float* xWeights, float* pWork,
                   std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcRight) {
  LanczosRowPixels<T, 4>(pSrcRow, 4, xOffset, xWeights, pWork, dstWidth, roiX, srcRight);
}

template <class V, typename T>
void LanczosRow_C3(const T* pSrcRow, std::int32_t pixelSize, const std::int32_t* xOffset, const float* xWeights,
                   float* pWork, std::int32_t dstWidth, std::int32_t roiX, std::int32_t srcRight) {
  LanczosRowPixels<T, 3>(pSrcRow, pixelSize, xOffset, xWeights, pWork, dstWidth, roiX, srcRight);
}

// ---- column passes ----

inline double LanczosColumnSum(const float* const* rows, std::int32_t k, const float* q) {
  // Each work value and weight is widened first, so the products and their sum are in double.
  double acc = static_cast<double>(rows[0][k]) * static_cast<double>(q[0]);
  for (int n = 1; n < 6; ++n) acc = acc + static_cast<double>(rows[n][k]) * static_cast<double>(q[n]);
  return acc;
}

template <typename T>
constexpr std::int32_t kSampleMax = sizeof(T) == 1 ? 255 : 65535;

// 8u and 16u: one sample per step in double precision.
template <class V, typename T>
void LanczosColumn(T* pDstRow, std::int32_t len, const float* rowWeights, const float* pWork0, const float* pWork1,
                   const float* pWork2, const float* pWork3, const float* pWork4, const float* pWork5) {
  const float* rows[6] = {pWork0, pWork1, pWork2, pWork3, pWork4, pWork5};
  // NudgedClamp truncates, so 254.99 gives 254 and a negative sum gives 0.
  for (std::int32_t k = 0; k < len; ++k)
    pDstRow[k] = static_cast<T>(NudgedClamp(LanczosColumnSum(rows, k, rowWeights), kSampleMax<T>));
}

template <class V, typename T>
void LanczosColumn_AC4(T* pDstRow, std::int32_t dstWidth, const float* rowWeights, const float* pWork0,
                       const float* pWork1, const float* pWork2, const float* pWork3, const float* pWork4,
                       const float* pWork5) {
  const float* rows[6] = {pWork0, pWork1, pWork2, pWork3, pWork4, pWork5};
  // Work value 3p + c goes to sample 4p + c, and sample 3 of each destination pixel is left
  // untouched.
  for (std::int32_t p = 0; p < dstWidth; ++p)
    for (std::int32_t c = 0; c < 3; ++c)
      pDstRow[4 * static_cast<std::ptrdiff_t>(p) + c] =
          static_cast<T>(NudgedClamp(LanczosColumnSum(rows, 3 * p + c, rowWeights), kSampleMax<T>));
}

inline float LanczosColumnFloat(const float* const* rows, std::int32_t k, const float* q) {
  float acc = rows[0][k] * q[0];
  for (int n = 1; n < 6; ++n) acc = acc + rows[n][k] * q[n];
  return acc;
}

inline bool Overlaps(const void* a, std::size_t aBytes, const void* b, std::size_t bBytes) {
  const auto x = reinterpret_cast<std::uintptr_t>(a);
  const auto y = reinterpret_cast<std::uintptr_t>(b);
  return x < y + bBytes && y < x + aBytes;
}

// 32f: single precision in tap order; eight floats per step once the destination is aligned, and
// one at a time where vectors could not see the same inputs (short runs, odd or overlapping rows).
template <class V>
void LanczosColumn_32f(float* pDstRow, std::int32_t len, const float* rowWeights, const float* pWork0,
                       const float* pWork1, const float* pWork2, const float* pWork3, const float* pWork4,
                       const float* pWork5) {
  const float* rows[6] = {pWork0, pWork1, pWork2, pWork3, pWork4, pWork5};
  const auto address = reinterpret_cast<std::uintptr_t>(pDstRow);
  // len >= 11 ensures that at least one eight-float group fits after up to three head values. An
  // address that is not 4-byte aligned can never reach 16-byte alignment by whole floats.
  bool scalar = len < 11 || (address & 3) != 0;
  if (!scalar) {
    const std::size_t bytes = static_cast<std::size_t>(len) * sizeof(float);
    // Each work row is tested against the destination's byte length, and the weights are tested as
    // six floats.
    for (const float* r : rows) scalar = scalar || Overlaps(pDstRow, bytes, r, bytes);
    scalar = scalar || Overlaps(pDstRow, bytes, rowWeights, 6 * sizeof(float));
  }
  if (scalar) {
    for (std::int32_t k = 0; k < len; ++k) {
      const float v = LanczosColumnFloat(rows, k, rowWeights);
      std::memcpy(pDstRow + k, &v, sizeof v);
    }
    return;
  }
  std::int32_t k = 0;
  // An address ending in 8 gives (16 - 8) / 4 = 2 head values; an address that is already aligned
  // gives 0.
  const std::int32_t head = static_cast<std::int32_t>(((16 - address % 16) % 16) / 4);
  for (; k < head; ++k) pDstRow[k] = LanczosColumnFloat(rows, k, rowWeights);
  __m128 q[6];
  for (int n = 0; n < 6; ++n) q[n] = _mm_set1_ps(rowWeights[n]);
  auto group = [&](std::int32_t at) {
    // Adds in the same tap order as LanczosColumnFloat; work rows are loaded unaligned because
    // only the destination was aligned.
    __m128 acc = _mm_mul_ps(_mm_loadu_ps(rows[0] + at), q[0]);
    for (int n = 1; n < 6; ++n) acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(rows[n] + at), q[n]));
    return acc;
  };
  for (; k + 8 <= len; k += 8) {
    const __m128 a = group(k);
    const __m128 b = group(k + 4);
    _mm_store_ps(pDstRow + k, a);
    _mm_store_ps(pDstRow + k + 4, b);
  }
  for (; k < len; ++k) pDstRow[k] = LanczosColumnFloat(rows, k, rowWeights);
}

template <class V>
void LanczosColumn_32f_AC4(float* pDstRow, std::int32_t dstWidth, const float* rowWeights, const float* pWork0,
                           const float* pWork1, const float* pWork2, const float* pWork3, const float* pWork4,
                           const float* pWork5) {
  const float* rows[6] = {pWork0, pWork1, pWork2, pWork3, pWork4, pWork5};
  for (std::int32_t p = 0; p < dstWidth; ++p)
    for (std::int32_t c = 0; c < 3; ++c)
      pDstRow[4 * static_cast<std::ptrdiff_t>(p) + c] = LanczosColumnFloat(rows, 3 * p + c, rowWeights);
}

// ---- kernels ----

template <class V, typename T, bool OneChannel>
void ResizeLanczos(const void* pSrc, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                   std::int32_t dstHeight, const std::int32_t* yOffset, const std::int32_t* xOffset,
                   const float* yWeights, const float* xWeights, float* rowBuf0, float* rowBuf1, float* rowBuf2,
                   float* rowBuf3, float* rowBuf4, float* rowBuf5, std::int32_t roiX, std::int32_t roiY,
                   std::int32_t srcRight, std::int32_t srcBottom, std::int32_t lanczosMode, std::int32_t pixelSize,
                   std::int32_t nChannels) {
  // srcStep and dstStep are in samples of T, and yOffset[i] / srcStep is P0's source row.
  // srcBottom bounds the rows fetched: rows at or past it are replaced by a copy of an edge row.
  const auto* src = static_cast<const T*>(pSrc);
  auto* dst = static_cast<T*>(pDst);
  const std::size_t rowBytes = static_cast<std::size_t>(OneChannel ? dstWidth : dstWidth * nChannels) * sizeof(float);
  auto fetch = [&](std::int64_t r, float* work) {
    const T* s = src + static_cast<std::ptrdiff_t>(r * srcStep);
    if constexpr (OneChannel) {
      LanczosRow_C1<V, T>(s, xOffset, xWeights, work, dstWidth, roiX, srcRight);
    } else if (nChannels == 3) {
      LanczosRow_C3<V, T>(s, pixelSize, xOffset, xWeights, work, dstWidth, roiX, srcRight);
    } else {
      LanczosRow_C4<V, T>(s, xOffset, xWeights, work, dstWidth, roiX, srcRight);
    }
  };
  auto copy = [&](float* to, const float* from) { std::memcpy(to, from, rowBytes); };
  auto column = [&](std::int32_t i, float* const* w) {
    T* out = dst + static_cast<std::ptrdiff_t>(i) * dstStep;
    const float* q = yWeights + 6 * static_cast<std::ptrdiff_t>(i);
    if (OneChannel || pixelSize == nChannels) {
      const std::int32_t len = OneChannel ? dstWidth : dstWidth * nChannels;
      if constexpr (std::is_same_v<T, float>) {
        LanczosColumn_32f<V>(out, len, q, w[0], w[1], w[2], w[3], w[4], w[5]);
      } else {
        LanczosColumn<V, T>(out, len, q, w[0], w[1], w[2], w[3], w[4], w[5]);
      }
    } else if constexpr (std::is_same_v<T, float>) {
      LanczosColumn_32f_AC4<V>(out, dstWidth, q, w[0], w[1], w[2], w[3], w[4], w[5]);
    } else {
      LanczosColumn_AC4<V, T>(out, dstWidth, q, w[0], w[1], w[2], w[3], w[4], w[5]);
    }
  };

  // Initial fill: rows y0 - 2 .. y0 + 2 in rowBuf1 .. rowBuf5, edge rows repeated.
  const std::int64_t y0 = yOffset[0] / srcStep;
  // srcBottom 1 or 2 leaves fewer than three rows from y0 down, so the last fetched row is copied
  // into the rest. roiY 0 or 1 does the same for the rows above.
  fetch(y0, rowBuf3);
  if (srcBottom == 1) {
    copy(rowBuf4, rowBuf3);
    copy(rowBuf5, rowBuf3);
  } else if (srcBottom == 2) {
    fetch(y0 + 1, rowBuf4);
    copy(rowBuf5, rowBuf4);
  } else {
    fetch(y0 + 1, rowBuf4);
    fetch(y0 + 2, rowBuf5);
  }
  if (roiY == 0) {
    copy(rowBuf1, rowBuf3);
    copy(rowBuf2, rowBuf3);
  } else if (roiY == 1) {
    fetch(y0 - 1, rowBuf2);
    copy(rowBuf1, rowBuf2);
  } else {
    fetch(y0 - 2, rowBuf1);
    fetch(y0 - 1, rowBuf2);
  }
  // ring[0] is the oldest row; at a column pass ring[k] holds row y - 2 + k.
  float* ring[6] = {rowBuf0, rowBuf1, rowBuf2, rowBuf3, rowBuf4, rowBuf5};
  // last starts one sample below yOffset[0], so iteration 0 always refills with d = 1. One
  // rotation puts rows y0 - 2 .. y0 + 2 in ring[0..4], and row y0 + 3 goes into rowBuf0, which is
  // now ring[5].
  std::int64_t last = static_cast<std::int64_t>(yOffset[0]) - 1;
  const std::int64_t bottom = srcBottom - 1;
  for (std::int32_t i = 0; i < dstHeight; ++i) {
    const std::int64_t v = yOffset[i];
    const std::int64_t y = v / srcStep;
    if (v > last) {
      // In mode 0 the ring rotates by the advance d (at most 6), and the d freed slots are
      // refilled from the end, with ring[5 - k] = y + 3 - k.
      const std::int64_t d = i == 0 ? 1 : (v - last) / srcStep;
      // A nonzero lanczosMode rotates by one and loads one row whatever d is. So ring[k] = y - 2 +
      // k holds only if each new yOffset is exactly one row further.
      const int m = lanczosMode != 0 ? 1 : static_cast<int>(std::min<std::int64_t>(d, 6));
      std::rotate(ring, ring + m, ring + 6);
      if (lanczosMode != 0) {
        // Loads row y + 3 while y + 3 < srcBottom; past that, ring[4] is repeated.
        if (v < (static_cast<std::int64_t>(srcBottom) - 3) * srcStep) {
          fetch(y + 3, ring[5]);
        } else {
          copy(ring[5], ring[4]);
        }
      } else {
        // For d = 2 from rows y - 4 .. y + 1, ring[0..3] keep rows y - 2 .. y + 1, and rows y + 3
        // and y + 2 are fetched. Only k < 3 (rows y + 1 .. y + 3) is clamped to the bottom row.
        for (int k = 0; k < m; ++k) fetch(k < 3 ? std::min(y + 3 - k, bottom) : y + 3 - k, ring[5 - k]);
      }
      last = v;
    }
    column(i, ring);
  }
}

}  // namespace tavix::resize::sse2core
