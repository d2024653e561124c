/*
 * Adds whole source rows into one accumulator row for super-sampling. Every row of the block is
 * added onto the same acc, so afterwards each element holds its column's sum over all rows plus
 * whatever it held before. RowAt finds each row by its byte step. The 16u and 32f single- and
 * four-channel runs go through AddRun16u or AddRun32f, which pick an MMX or SSE loop or the scalar
 * AddScalar, while the 8u and three-channel members stay scalar. The vector paths keep each
 * element's additions in row order, with the same wrapping or rounding as the scalar loop.
 */
#include "resize/sse_row_sums.h"

#include <mmintrin.h>
#include <xmmintrin.h>

#include <cstddef>
#include <cstring>

namespace tavix::resize::sse {
namespace {

template <typename Sample>
const Sample* RowAt(const Sample* src, std::int32_t srcStep, std::int32_t r) {
  // The row index is widened to ptrdiff_t before multiplying, so r x srcStep is not computed in 32
  // bits; srcStep counts bytes, not samples.
  return reinterpret_cast<const Sample*>(reinterpret_cast<const unsigned char*>(src) +
                                         static_cast<std::ptrdiff_t>(r) * srcStep);
}

bool Disjoint(const void* a, std::size_t aBytes, const void* b, std::size_t bBytes) {
  const auto x = reinterpret_cast<std::uintptr_t>(a);
  const auto y = reinterpret_cast<std::uintptr_t>(b);
  // Ranges that merely touch, x + aBytes == y, count as disjoint.
  return x + aBytes <= y || y + bBytes <= x;
}

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Elements in order, one addition each.
template <typename Sample, typename Acc>
void AddScalar(const Sample* s, Acc* a, std::int32_t count) {
  // The cast keeps integer sums modulo 2^32 and float sums rounded once per addition.
  for (std::int32_t i = 0; i < count; ++i) a[i] = static_cast<Acc>(a[i] + s[i]);
}

// Two 16-bit samples zero-extended into two 32-bit lanes and added with one 64-bit MMX add.
inline void AddTwo16u(const std::uint16_t* s, std::uint32_t* a) {
  std::int32_t pair;
  // memcpy moves the two samples and the two accumulators without alignment or aliasing
  // assumptions; unpacking against zero turns each 16-bit sample into a zero-extended 32-bit lane,
  // and the 32-bit add wraps like the scalar one.
  std::memcpy(&pair, s, sizeof pair);
  const __m64 wide = _mm_unpacklo_pi16(_mm_cvtsi32_si64(pair), _mm_setzero_si64());
  __m64 sums;
  std::memcpy(&sums, a, sizeof sums);
  sums = _mm_add_pi32(sums, wide);
  std::memcpy(a, &sums, sizeof sums);
}

// A run of 16-bit samples: the vector path needs at least `threshold` elements, disjoint runs and an
// accumulator on a 4-byte boundary; one element is peeled when it sits 4 bytes past an 8-byte one.
// perStep is 8 (four MMX adds, prefetching) or 2 (one MMX add).
void AddRun16u(const std::uint16_t* s, std::uint32_t* a, std::int32_t count, std::int32_t threshold, int perStep,
               bool prefetch) {
  const std::size_t n = static_cast<std::size_t>(count);
  // Any failed condition sends the whole run to the scalar loop, which yields the same sums.
  if (count < threshold || !Disjoint(s, 2 * n, a, 4 * n) || Address(a) % 4 != 0) return AddScalar(s, a, count);
  std::int32_t i = 0;
  // A 4-byte aligned accumulator is either 8-byte aligned or 4 past it; adding one element then
  // moves a + i to an 8-byte boundary for the 64-bit accesses.
  if (Address(a) % 8 == 4) {
    a[0] += s[0];
    i = 1;
  }
  // Whole steps only: count 10 with no peel and perStep 8 gives end 8 and leaves two elements;
  // count 9 with a peel gives end 9 and leaves none.
  const std::int32_t end = i + (count - i) / perStep * perStep;
  for (; i < end; i += perStep) {
    if (prefetch) {
      // Hints the data 64 bytes ahead of the current position, with the non-temporal hint.
      _mm_prefetch(reinterpret_cast<const char*>(s + i) + 64, _MM_HINT_NTA);
      _mm_prefetch(reinterpret_cast<const char*>(a + i) + 64, _MM_HINT_NTA);
    }
    for (int k = 0; k < perStep; k += 2) AddTwo16u(s + i + k, a + i + k);
  }
  // Clears the MMX state before any later floating-point code, even when no vector step ran.
  _mm_empty();
  AddScalar(s + i, a + i, count - i);
}

// A run of floats: vector path from 11 elements with disjoint runs and a 4-byte aligned accumulator;
// scalar adds up to the accumulator's 16-byte boundary, then 8 floats per step in two 4-lane adds.
void AddRun32f(const float* s, float* a, std::int32_t count, bool prefetch) {
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(float);
  if (count < 11 || !Disjoint(s, bytes, a, bytes) || Address(a) % 4 != 0) return AddScalar(s, a, count);
  // a is 4-byte aligned here, so a % 16 is 0, 4, 8 or 12 and peel is 0, 3, 2 or 1; a % 16 == 4
  // gives (16 - 4) / 4 = 3. The 11-element minimum leaves at least one 8-float step after the
  // largest peel.
  const std::int32_t peel = static_cast<std::int32_t>((16 - Address(a) % 16) % 16 / 4);
  AddScalar(s, a, peel);
  std::int32_t i = peel;
  const std::int32_t end = i + (count - i) / 8 * 8;
  for (; i < end; i += 8) {
    if (prefetch) {
      _mm_prefetch(reinterpret_cast<const char*>(s + i) + 64, _MM_HINT_NTA);
      _mm_prefetch(reinterpret_cast<const char*>(a + i) + 64, _MM_HINT_NTA);
    }
    // The source may sit anywhere, so its loads are unaligned; after the peel the accumulator's
    // loads and stores are aligned.
    const __m128 s0 = _mm_loadu_ps(s + i);
    const __m128 s1 = _mm_loadu_ps(s + i + 4);
    _mm_store_ps(a + i, _mm_add_ps(_mm_load_ps(a + i), s0));
    _mm_store_ps(a + i + 4, _mm_add_ps(_mm_load_ps(a + i + 4), s1));
  }
  AddScalar(s + i, a + i, count - i);
}

template <typename Sample, typename Acc>
void AddPixels3(const Sample* s, Acc* a, std::int32_t n, std::int32_t stride) {
  // Source and accumulator both advance by stride per pixel, so the accumulator shares the
  // source's pixel spacing and samples past the third are not touched.
  for (std::int32_t j = 0; j < n; ++j, s += stride, a += stride) {
    a[0] = static_cast<Acc>(a[0] + s[0]);
    a[1] = static_cast<Acc>(a[1] + s[1]);
    a[2] = static_cast<Acc>(a[2] + s[2]);
  }
}

}  // namespace

void AccumulateRowsC1_8u(const std::uint8_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                         std::uint32_t* acc) {
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::uint8_t* s = RowAt(src, srcStep, r);
    std::int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
      acc[i] += s[i];
      acc[i + 1] += s[i + 1];
    }
    if (i < n) acc[i] += s[i];
  }
}

void AccumulateRowsC1_16u(const std::uint16_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                          std::uint32_t* acc) {
  for (std::int32_t r = 0; r < rows; ++r) AddRun16u(RowAt(src, srcStep, r), acc, n, 9, 8, true);
}

void AccumulateRowsC1_32f(const float* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows, float* acc) {
  for (std::int32_t r = 0; r < rows; ++r) AddRun32f(RowAt(src, srcStep, r), acc, n, true);
}

void AccumulateRowsC3_8u(const std::uint8_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                         std::uint32_t* acc, std::int32_t stride) {
  for (std::int32_t r = 0; r < rows; ++r) AddPixels3(RowAt(src, srcStep, r), acc, n, stride);
}

void AccumulateRowsC3_16u(const std::uint16_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                          std::uint32_t* acc, std::int32_t stride) {
  for (std::int32_t r = 0; r < rows; ++r) AddPixels3(RowAt(src, srcStep, r), acc, n, stride);
}

void AccumulateRowsC3_32f(const float* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows, float* acc,
                          std::int32_t stride) {
  for (std::int32_t r = 0; r < rows; ++r) AddPixels3(RowAt(src, srcStep, r), acc, n, stride);
}

void AccumulateRowsC4_8u(const std::uint8_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                         std::uint32_t* acc) {
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::uint8_t* s = RowAt(src, srcStep, r);
    for (std::int32_t j = 0; j < n; ++j) {
      acc[4 * j] += s[4 * j];
      acc[4 * j + 1] += s[4 * j + 1];
      acc[4 * j + 2] += s[4 * j + 2];
      acc[4 * j + 3] += s[4 * j + 3];
    }
  }
}

void AccumulateRowsC4_16u(const std::uint16_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                          std::uint32_t* acc) {
  // With no pixels no row is visited; otherwise the four-channel row is one flat run of 4n
  // samples, and a threshold of 1 never rules out the vector path.
  if (n <= 0) return;
  for (std::int32_t r = 0; r < rows; ++r) AddRun16u(RowAt(src, srcStep, r), acc, 4 * n, 1, 2, false);
}

void AccumulateRowsC4_32f(const float* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows, float* acc) {
  if (n <= 0) return;
  // The same flat-run treatment for floats, without prefetching.
  for (std::int32_t r = 0; r < rows; ++r) AddRun32f(RowAt(src, srcStep, r), acc, 4 * n, false);
}

}  // namespace tavix::resize::sse
