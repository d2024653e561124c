/*
 * Resizes 8u, 16u and 32f images by two-tap linear interpolation in two passes. ResizeLinear takes
 * its sample type's row and column passes from LinearPasses and hands them to WalkLinearRows. That
 * walk keeps two horizontally interpolated work rows in the caller's rowBuf0 and rowBuf1 and
 * blends them into each destination row. Integer row passes blend sample pairs with xFrac weight
 * pairs that sum to 16384, while 32f uses one fraction per column. Where every column maps onto
 * its own source column, the 8u path blends source rows directly and the 16u row pass becomes a
 * copy. The vector paths' aligned loads and stores need xFrac and both work buffers on 16-byte
 * boundaries.
 */
#pragma once

// Linear kernels of the SSE2-class core: row passes into 16-bit (8u, 16u) or float (32f) work rows
// and column passes that blend two work rows, with Q14 weights for the integer types.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "resize/sse2_common.h"

namespace tavix::resize::sse2core {

// ---- 8u ----

// Work value of one sample pair: the blend times 64, rounded half up.
inline std::int16_t LinearWork8u(std::int32_t left, std::int32_t right, std::int32_t w0, std::int32_t w1) {
  // Weights are Q14 (w0 + w1 = 16384), so the shift by 8 leaves six fraction bits. Example: left
  // 200, right 100, w0 12288, w1 4096 gives (2457600 + 409600 + 128) >> 8 = 11200, that is 175 x
  // 64. The largest value, 255 x 64 = 16320, fits in int16.
  return static_cast<std::int16_t>((left * w0 + right * w1 + 128) >> 8);
}

// Broadcasts the weight pair (xFrac[2j], xFrac[2j+1]) of destination column j into every 32-bit
// lane, w0 in the low half, so _mm_madd_epi16 multiplies each (left, right) lane pair by it.
inline __m128i PairWeights(const std::uint16_t* xFrac, std::int32_t j) {
  return _mm_set1_epi32(static_cast<std::int32_t>(LoadAs<std::uint32_t>(xFrac + 2 * j)));
}

// Four blended work values from four (left, right) 16-bit pairs and their weight pairs.
inline __m128i LinearSums8u(__m128i pairs, __m128i weights) {
  // _mm_madd_epi16 forms left x w0 + right x w1 per 32-bit lane, the same sum as LinearWork8u, so
  // the vector and scalar paths give the same bits; weights up to 16384 fit its signed 16-bit
  // operands.
  return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), _mm_set1_epi32(128)), 8);
}

// Each destination column j reads the two adjacent bytes at pSrcRow + xOffset[j] as one 16-bit
// load, so xOffset[j] + 1 must lie in the row. Eight columns per step fill one vector;
// zero-extending its halves gives four (left, right) pairs each, matched with the aligned weight
// pairs at xFrac + 2j and xFrac + 2j + 8. The remaining columns use LinearWork8u with the same
// rounding.
template <class V>
void LinearRow_8u_C1(const std::uint8_t* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset,
                     const std::uint16_t* xFrac, std::int16_t* pWork) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t j = 0;
  for (; j + 8 <= dstWidth; j += 8) {
    const __m128i bytes = _mm_setr_epi16(
        LoadAs<std::int16_t>(pSrcRow + xOffset[j]), LoadAs<std::int16_t>(pSrcRow + xOffset[j + 1]),
        LoadAs<std::int16_t>(pSrcRow + xOffset[j + 2]), LoadAs<std::int16_t>(pSrcRow + xOffset[j + 3]),
        LoadAs<std::int16_t>(pSrcRow + xOffset[j + 4]), LoadAs<std::int16_t>(pSrcRow + xOffset[j + 5]),
        LoadAs<std::int16_t>(pSrcRow + xOffset[j + 6]), LoadAs<std::int16_t>(pSrcRow + xOffset[j + 7]));
    const __m128i w03 = _mm_load_si128(reinterpret_cast<const __m128i*>(xFrac + 2 * j));
    const __m128i w47 = _mm_load_si128(reinterpret_cast<const __m128i*>(xFrac + 2 * j + 8));
    const __m128i lo = LinearSums8u(_mm_unpacklo_epi8(bytes, zero), w03);
    const __m128i hi = LinearSums8u(_mm_unpackhi_epi8(bytes, zero), w47);
    // Signed-saturating packs never clip, as work values stay within 0..16320; j steps by 8, so
    // pWork + j stays 16-byte aligned when pWork is.
    _mm_store_si128(reinterpret_cast<__m128i*>(pWork + j), _mm_packs_epi32(lo, hi));
  }
  for (; j < dstWidth; ++j) {
    const std::uint8_t* p = pSrcRow + xOffset[j];
    pWork[j] = LinearWork8u(p[0], p[1], xFrac[2 * j], xFrac[2 * j + 1]);
  }
}

// The right pixel starts four bytes after the left one, so one 8-byte load at xOffset[j] holds
// both; shifting by eight bytes moves the right pixel down so the 16-bit unpack interleaves (L0,
// R0, L1, R1, ...). Two destination pixels fill one 16-byte store of eight work values, and an odd
// last pixel writes only its four.
template <class V>
void LinearRow_8u_C4(const std::uint8_t* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset,
                     const std::uint16_t* xFrac, std::int16_t* pWork) {
  const __m128i zero = _mm_setzero_si128();
  // Eight bytes of two pixels become (left, right) pairs per channel.
  auto column = [&](std::int32_t j) {
    const __m128i wide = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrcRow + xOffset[j])), zero);
    return LinearSums8u(_mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 8)), PairWeights(xFrac, j));
  };
  std::int32_t j = 0;
  for (; j + 2 <= dstWidth; j += 2)
    _mm_store_si128(reinterpret_cast<__m128i*>(pWork + 4 * j), _mm_packs_epi32(column(j), column(j + 1)));
  if (j < dstWidth) _mm_storel_epi64(reinterpret_cast<__m128i*>(pWork + 4 * j), _mm_packs_epi32(column(j), zero));
}

// The right pixel sits pixelSize samples after the left one, so three-channel pixels with or
// without a fourth sample both work, yet the work row always holds three values per pixel. The
// zero fourth pair's sum is dropped: only lanes 0 to 2 are stored, as a 32-bit and a 16-bit write.
template <class V>
void LinearRow_8u_C3(const std::uint8_t* pSrcRow, std::int32_t dstWidth, std::int32_t pixelSize,
                     const std::int32_t* xOffset, const std::uint16_t* xFrac, std::int16_t* pWork) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const std::uint8_t* p = pSrcRow + xOffset[j];
    const std::uint8_t* r = p + pixelSize;
    // Only the six samples of the two pixels are read.
    const __m128i pairs = _mm_setr_epi16(p[0], r[0], p[1], r[1], p[2], r[2], 0, 0);
    const __m128i sums = _mm_packs_epi32(LinearSums8u(pairs, PairWeights(xFrac, j)), _mm_setzero_si128());
    StoreAs<std::uint32_t>(pWork + 3 * j, static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)));
    StoreAs<std::int16_t>(pWork + 3 * j + 2, static_cast<std::int16_t>(_mm_extract_epi16(sums, 2)));
  }
}

// Work values carry six fraction bits and row weights fourteen, so adding 524288 (one half) and
// shifting by 20 rounds to a sample. Example: upper 11200 (175), lower 6400 (100), rowFrac 4096
// gives (137625600 + 26214400 + 524288) >> 20 = 156, the rounding of 156.25. The clamp matches the
// vector path's unsigned saturation.
inline std::uint8_t LinearColumnSample8u(std::int32_t upper, std::int32_t lower, std::int32_t rowFrac) {
  const std::int32_t v = (upper * (16384 - rowFrac) + lower * rowFrac + 524288) >> 20;
  return static_cast<std::uint8_t>(ClampInt(v, 0, 255));
}

// Eight work values per row are interleaved into (upper, lower) pairs for _mm_madd_epi16; the
// signed then unsigned packs saturate to 0..255 like the clamp, leaving eight result bytes in the
// low half.
inline __m128i LinearColumnSums8u(__m128i upper, __m128i lower, __m128i weights) {
  const __m128i round = _mm_set1_epi32(524288);
  const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(upper, lower), weights), round), 20);
  const __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(upper, lower), weights), round), 20);
  return _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128());
}

inline __m128i RowPair(std::int32_t rowFrac) { return _mm_set1_epi32((16384 - rowFrac) | (rowFrac << 16)); }

// len counts samples, not pixels. Both work rows are read with aligned loads eight values at a
// time, so they need 16-byte alignment; the destination takes 8-byte stores with no alignment
// need.
template <class V>
void LinearColumn_8u(std::uint8_t* pDstRow, std::int32_t len, std::int32_t rowFrac, const std::int16_t* pUpper,
                     const std::int16_t* pLower) {
  const __m128i weights = RowPair(rowFrac);
  std::int32_t k = 0;
  for (; k + 8 <= len; k += 8) {
    const __m128i u = _mm_load_si128(reinterpret_cast<const __m128i*>(pUpper + k));
    const __m128i l = _mm_load_si128(reinterpret_cast<const __m128i*>(pLower + k));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pDstRow + k), LinearColumnSums8u(u, l, weights));
  }
  for (; k < len; ++k) pDstRow[k] = LinearColumnSample8u(pUpper[k], pLower[k], rowFrac);
}

// Writes only the first three bytes of each four-byte destination pixel from work rows holding
// three values per pixel; the fourth byte keeps its old value.
template <class V>
void LinearColumn_8u_AC4(std::uint8_t* pDstRow, std::int32_t dstWidth, std::int32_t rowFrac,
                         const std::int16_t* pUpper, const std::int16_t* pLower) {
  const __m128i weights = RowPair(rowFrac);
  const __m128i keep = _mm_set1_epi32(0x00FFFFFF);
  // Four values per pixel from its three: the fourth belongs to the next pixel or the row's slack.
  auto four = [](const std::int16_t* row, std::int32_t p0, std::int32_t p1) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 3 * p0)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 3 * p1)));
  };
  std::int32_t p = 0;
  for (; p + 2 <= dstWidth; p += 2) {
    const __m128i bytes = LinearColumnSums8u(four(pUpper, p, p + 1), four(pLower, p, p + 1), weights);
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pDstRow + 4 * p));
    // keep selects bytes 0 to 2 of each 32-bit pixel, so the value computed in the fourth
    // position, which comes from the next pixel's first channel, is discarded and the
    // destination's own fourth byte is written back.
    const __m128i merged = _mm_or_si128(_mm_and_si128(bytes, keep), _mm_andnot_si128(keep, old));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pDstRow + 4 * p), merged);
  }
  if (p < dstWidth) {
    // A single last pixel loads its four values twice and uses only the low 32 bits of the result.
    const __m128i bytes = LinearColumnSums8u(four(pUpper, p, p), four(pLower, p, p), weights);
    const std::uint32_t old = LoadAs<std::uint32_t>(pDstRow + 4 * p);
    const auto fresh = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
    StoreAs<std::uint32_t>(pDstRow + 4 * p, (fresh & 0x00FFFFFFu) | (old & 0xFF000000u));
  }
}

// ---- 16u ----

inline std::uint16_t LinearWork16u(std::uint32_t left, std::uint32_t right, std::uint32_t w0, std::uint32_t w1) {
  // Q14 weights keep the result at sample scale, and 65535 x 16384 + 8192 stays below 2^32, so the
  // sum cannot wrap. Example: left 1000, right 3000, weights 8192 each gives (8192000 + 24576000 +
  // 8192) >> 14 = 2000.
  return static_cast<std::uint16_t>((left * w0 + right * w1 + 8192) >> 14);
}

// Four blends of (left, right) samples with (w0, w1) weights, lanes of 32 bits.
inline __m128i LinearSums16u(__m128i left, __m128i right, __m128i w0, __m128i w1) {
  // Rounds with 8192 and a logical shift by 14, as LinearWork16u does.
  const __m128i sum = _mm_add_epi32(MulU16Lo(left, w0), MulU16Lo(right, w1));
  return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(8192)), 14);
}

// Each column's left and right samples are adjacent and read as one 32-bit load, so four columns
// fill one vector with their (w0, w1) weight pairs in the same lane order.
template <class V>
void LinearRow_16u_C1(const std::uint16_t* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset,
                      const std::uint16_t* xFrac, std::uint16_t* pWork) {
  std::int32_t j = 0;
  for (; j + 8 <= dstWidth; j += 8) {
    __m128i sums[2];
    for (int h = 0; h < 2; ++h) {
      const std::int32_t b = j + 4 * h;
      const __m128i pairs = _mm_setr_epi32(
          LoadAs<std::int32_t>(pSrcRow + xOffset[b]), LoadAs<std::int32_t>(pSrcRow + xOffset[b + 1]),
          LoadAs<std::int32_t>(pSrcRow + xOffset[b + 2]), LoadAs<std::int32_t>(pSrcRow + xOffset[b + 3]));
      const __m128i w = _mm_load_si128(reinterpret_cast<const __m128i*>(xFrac + 2 * b));
      // Low and high 16 bits of each 16 x 16 product; the unsigned high multiply keeps samples
      // above 32767 correct.
      const __m128i lo = _mm_mullo_epi16(pairs, w);
      const __m128i hi = _mm_mulhi_epu16(pairs, w);
      // Each lane pair (left x w0, right x w1) as two full products, then their sum.
      const __m128i p01 = _mm_unpacklo_epi16(lo, hi);
      const __m128i p23 = _mm_unpackhi_epi16(lo, hi);
      // Lanes 0 and 2 of p01 and p23 hold the four columns' left products and lanes 1 and 3 the
      // right ones; the float shuffles only move bits.
      const __m128i left = _mm_castps_si128(
          _mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(2, 0, 2, 0)));
      const __m128i right = _mm_castps_si128(
          _mm_shuffle_ps(_mm_castsi128_ps(p01), _mm_castsi128_ps(p23), _MM_SHUFFLE(3, 1, 3, 1)));
      sums[h] = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(left, right), _mm_set1_epi32(8192)), 14);
    }
    // Two groups of four columns give eight work values, stored aligned since j steps by 8.
    _mm_store_si128(reinterpret_cast<__m128i*>(pWork + j), PackU32ToU16(sums[0], sums[1]));
  }
  for (; j < dstWidth; ++j) {
    const std::uint16_t* p = pSrcRow + xOffset[j];
    pWork[j] = LinearWork16u(p[0], p[1], xFrac[2 * j], xFrac[2 * j + 1]);
  }
}

// The right pixel's four samples start four samples after the left one; w0 and w1 are broadcast to
// every lane and the low four lanes carry the blend. Pixels go two per aligned 16-byte store, an
// odd last one as an 8-byte store.
template <class V>
void LinearRow_16u_C4(const std::uint16_t* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset,
                      const std::uint16_t* xFrac, std::uint16_t* pWork) {
  auto column = [&](std::int32_t j) {
    const std::uint16_t* p = pSrcRow + xOffset[j];
    const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 4));
    return LinearSums16u(left, right, _mm_set1_epi16(static_cast<std::int16_t>(xFrac[2 * j])),
                         _mm_set1_epi16(static_cast<std::int16_t>(xFrac[2 * j + 1])));
  };
  std::int32_t j = 0;
  for (; j + 2 <= dstWidth; j += 2)
    _mm_store_si128(reinterpret_cast<__m128i*>(pWork + 4 * j), PackU32ToU16(column(j), column(j + 1)));
  if (j < dstWidth)
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pWork + 4 * j), PackU32ToU16(column(j), _mm_setzero_si128()));
}

// As in the 8u form, the right pixel is pixelSize samples on and the work row keeps three values
// per pixel.
template <class V>
void LinearRow_16u_C3(const std::uint16_t* pSrcRow, std::int32_t dstWidth, std::int32_t pixelSize,
                      const std::int32_t* xOffset, const std::uint16_t* xFrac, std::uint16_t* pWork) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const std::uint16_t* p = pSrcRow + xOffset[j];
    const std::uint16_t* r = p + pixelSize;
    // Reinterprets each sample as int16 for _mm_setr_epi16; values above 32767 keep their bits.
    const auto s = [](std::uint16_t v) { return static_cast<std::int16_t>(v); };
    const __m128i left = _mm_setr_epi16(s(p[0]), s(p[1]), s(p[2]), 0, 0, 0, 0, 0);
    const __m128i right = _mm_setr_epi16(s(r[0]), s(r[1]), s(r[2]), 0, 0, 0, 0, 0);
    const __m128i sums = PackU32ToU16(
        LinearSums16u(left, right, _mm_set1_epi16(s(xFrac[2 * j])), _mm_set1_epi16(s(xFrac[2 * j + 1]))),
        _mm_setzero_si128());
    StoreAs<std::uint32_t>(pWork + 3 * j, static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)));
    pWork[3 * j + 2] = static_cast<std::uint16_t>(_mm_extract_epi16(sums, 2));
  }
}

// 16u work rows are at sample scale, so the Q14 row weights and a shift by 14 give the sample
// directly, 8192 rounding half up.
inline std::uint16_t LinearColumnSample16u(std::uint32_t upper, std::uint32_t lower, std::uint32_t rowFrac) {
  return static_cast<std::uint16_t>((upper * (16384 - rowFrac) + lower * rowFrac + 8192) >> 14);
}

// Eight blended samples of two work-row vectors.
inline __m128i LinearColumnSums16u(__m128i upper, __m128i lower, __m128i wu, __m128i wl) {
  const __m128i round = _mm_set1_epi32(8192);
  const __m128i lo = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(MulU16Lo(upper, wu), MulU16Lo(lower, wl)), round), 14);
  const __m128i hi = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(MulU16Hi(upper, wu), MulU16Hi(lower, wl)), round), 14);
  return PackU32ToU16(lo, hi);
}

// Weights are broadcast as int16, where 16384 still fits. Work rows need 16-byte alignment for the
// aligned loads; the destination takes unaligned stores.
template <class V>
void LinearColumn_16u(std::uint16_t* pDstRow, std::int32_t len, std::int32_t rowFrac, const std::uint16_t* pUpper,
                      const std::uint16_t* pLower) {
  const __m128i wu = _mm_set1_epi16(static_cast<std::int16_t>(16384 - rowFrac));
  const __m128i wl = _mm_set1_epi16(static_cast<std::int16_t>(rowFrac));
  std::int32_t k = 0;
  for (; k + 8 <= len; k += 8) {
    const __m128i u = _mm_load_si128(reinterpret_cast<const __m128i*>(pUpper + k));
    const __m128i l = _mm_load_si128(reinterpret_cast<const __m128i*>(pLower + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDstRow + k), LinearColumnSums16u(u, l, wu, wl));
  }
  for (; k < len; ++k)
    pDstRow[k] = LinearColumnSample16u(pUpper[k], pLower[k], static_cast<std::uint32_t>(rowFrac));
}

// As in the 8u form, each four-sample destination pixel gets three blended channels from
// three-value work rows and keeps its fourth sample.
template <class V>
void LinearColumn_16u_AC4(std::uint16_t* pDstRow, std::int32_t dstWidth, std::int32_t rowFrac,
                          const std::uint16_t* pUpper, const std::uint16_t* pLower) {
  const __m128i wu = _mm_set1_epi16(static_cast<std::int16_t>(16384 - rowFrac));
  const __m128i wl = _mm_set1_epi16(static_cast<std::int16_t>(rowFrac));
  // Selects lanes 3 and 7, the fourth sample of each of the two pixels in a 16-byte block, which
  // the merge takes from the old destination.
  const __m128i fourth = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  auto four = [](const std::uint16_t* row, std::int32_t p0, std::int32_t p1) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 3 * p0)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 3 * p1)));
  };
  std::int32_t p = 0;
  for (; p + 2 <= dstWidth; p += 2) {
    const __m128i fresh = LinearColumnSums16u(four(pUpper, p, p + 1), four(pLower, p, p + 1), wu, wl);
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pDstRow + 4 * p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDstRow + 4 * p),
                     _mm_or_si128(_mm_andnot_si128(fourth, fresh), _mm_and_si128(fourth, old)));
  }
  // An odd last pixel is blended sample by sample, touching only its first three samples.
  if (p < dstWidth)
    for (std::int32_t c = 0; c < 3; ++c)
      pDstRow[4 * p + c] =
          LinearColumnSample16u(pUpper[3 * p + c], pLower[3 * p + c], static_cast<std::uint32_t>(rowFrac));
}

// ---- 32f ----

template <class V>
void LinearRow_32f_C1(const float* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset, const float* xFrac,
                      float* pWork) {
  // Float rows take one fraction per column, xFrac[j], blended as left + (right - left) x f with
  // the left and right samples adjacent.
  std::int32_t j = 0;
  for (; j + 4 <= dstWidth; j += 4) {
    auto pair = [&](std::int32_t c) {
      return LoadTwoFloats(pSrcRow + xOffset[c]);
    };
    // _mm_movelh_ps joins the low two lanes of each column's pair, so a and b hold (left, right)
    // for four columns; the shuffles take left samples from even lanes and right samples from odd
    // lanes.
    const __m128 a = _mm_movelh_ps(pair(j), pair(j + 1));
    const __m128 b = _mm_movelh_ps(pair(j + 2), pair(j + 3));
    const __m128 left = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 right = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    // j steps by 4, so xFrac + j and pWork + j keep the 16-byte alignment the aligned load and
    // store need.
    const __m128 f = _mm_load_ps(xFrac + j);
    _mm_store_ps(pWork + j, _mm_add_ps(left, _mm_mul_ps(_mm_sub_ps(right, left), f)));
  }
  for (; j < dstWidth; ++j) {
    const float* p = pSrcRow + xOffset[j];
    pWork[j] = p[0] + (p[1] - p[0]) * xFrac[j];
  }
}

// The right pixel's channels start four floats after the left one's; each channel is blended with
// the column's single fraction.
template <class V>
void LinearRow_32f_C4(const float* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset, const float* xFrac,
                      float* pWork) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const float* p = pSrcRow + xOffset[j];
    for (int c = 0; c < 4; ++c) pWork[4 * j + c] = p[c] + (p[4 + c] - p[c]) * xFrac[j];
  }
}

// Writes three values per pixel, reading the right pixel pixelSize floats on.
template <class V>
void LinearRow_32f_C3(const float* pSrcRow, std::int32_t dstWidth, std::int32_t pixelSize,
                      const std::int32_t* xOffset, const float* xFrac, float* pWork) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const float* p = pSrcRow + xOffset[j];
    for (int c = 0; c < 3; ++c) pWork[3 * j + c] = p[c] + (p[pixelSize + c] - p[c]) * xFrac[j];
  }
}

// Blends as upper x (1 - f) + lower x f, with the same formula in the scalar tail as in the vector
// loop.
template <class V>
void LinearColumn_32f(float* pDstRow, std::int32_t len, float rowFrac, const float* pUpper, const float* pLower) {
  const float g = 1.0f - rowFrac;
  const __m128 vg = _mm_set1_ps(g);
  const __m128 vf = _mm_set1_ps(rowFrac);
  // k steps by four floats, 16 bytes, so the destination's alignment is the same at every step and
  // is tested once.
  const bool aligned = (reinterpret_cast<std::uintptr_t>(pDstRow) & 15) == 0;
  std::int32_t k = 0;
  for (; k + 4 <= len; k += 4) {
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_load_ps(pUpper + k), vg), _mm_mul_ps(_mm_load_ps(pLower + k), vf));
    if (aligned) {
      _mm_store_ps(pDstRow + k, v);
    } else {
      _mm_storeu_ps(pDstRow + k, v);
    }
  }
  for (; k < len; ++k) pDstRow[k] = pUpper[k] * g + pLower[k] * rowFrac;
}

// Writes only the first three floats of each four-float destination pixel; the fourth is left as
// it was.
template <class V>
void LinearColumn_32f_AC4(float* pDstRow, std::int32_t dstWidth, float rowFrac, const float* pUpper,
                          const float* pLower) {
  const float g = 1.0f - rowFrac;
  for (std::int32_t p = 0; p < dstWidth; ++p)
    for (int c = 0; c < 3; ++c) pDstRow[4 * p + c] = pUpper[3 * p + c] * g + pLower[3 * p + c] * rowFrac;
}

// ---- kernels ----

// The two-row walk: the lower row is interpolated when the mapping advances, the upper one too when it
// advances by more than a row; otherwise both are reused. Offsets are in samples.
template <typename Work, typename RowPass, typename ColumnPass>
void WalkLinearRows(std::int32_t srcStep, std::int32_t dstHeight, const std::int32_t* yOffset, Work* rowBuf0,
                    Work* rowBuf1, RowPass row, ColumnPass column) {
  Work* upper = rowBuf0;
  Work* lower = rowBuf1;
  // Prefills rowBuf1 with source row yOffset[0]; the first iteration's swap makes it the upper
  // row, so only the row below is computed then.
  row(static_cast<std::ptrdiff_t>(yOffset[0]), rowBuf1);
  // Starting one below yOffset[0] makes the first row count as an advance; 64 bits keep last +
  // srcStep from overflowing.
  std::int64_t last = static_cast<std::int64_t>(yOffset[0]) - 1;
  for (std::int32_t i = 0; i < dstHeight; ++i) {
    const std::int32_t v = yOffset[i];
    // Rows are recomputed only when the offset grows, so yOffset must not decrease; an advance of
    // exactly srcStep reuses the old lower row as the new upper one. Example with srcStep 100 and
    // offsets 0, 0, 100, 300: row 0 is prefilled, i = 0 computes row 100, i = 1 reuses both, i = 2
    // computes only row 200, and i = 3 computes rows 400 and 300.
    if (v > last) {
      std::swap(upper, lower);
      row(static_cast<std::ptrdiff_t>(v) + srcStep, lower);
      if (v > last + srcStep) row(static_cast<std::ptrdiff_t>(v), upper);
      last = v;
    }
    column(i, upper, lower);
  }
}

// One kernel per sample type and layout; the type's passes come from the Passes policy.
template <class V, typename T>
struct LinearPasses;

// 8u work rows are int16 with six fraction bits; the integer types return their Q14 row fraction
// widened to int32.
template <class V>
struct LinearPasses<V, std::uint8_t> {
  using Work = std::int16_t;
  using Frac = std::uint16_t;
  static constexpr auto RowC1 = LinearRow_8u_C1<V>;
  static constexpr auto RowC3 = LinearRow_8u_C3<V>;
  static constexpr auto RowC4 = LinearRow_8u_C4<V>;
  static constexpr auto Column = LinearColumn_8u<V>;
  static constexpr auto ColumnAC4 = LinearColumn_8u_AC4<V>;
  static std::int32_t RowFrac(const Frac* yFrac, std::int32_t i) { return yFrac[i]; }
};

template <class V>
struct LinearPasses<V, std::uint16_t> {
  using Work = std::uint16_t;
  using Frac = std::uint16_t;
  static constexpr auto RowC1 = LinearRow_16u_C1<V>;
  static constexpr auto RowC3 = LinearRow_16u_C3<V>;
  static constexpr auto RowC4 = LinearRow_16u_C4<V>;
  static constexpr auto Column = LinearColumn_16u<V>;
  static constexpr auto ColumnAC4 = LinearColumn_16u_AC4<V>;
  static std::int32_t RowFrac(const Frac* yFrac, std::int32_t i) { return yFrac[i]; }
};

// Float returns the row fraction as float, which LinearColumn_32f takes directly.
template <class V>
struct LinearPasses<V, float> {
  using Work = float;
  using Frac = float;
  static constexpr auto RowC1 = LinearRow_32f_C1<V>;
  static constexpr auto RowC3 = LinearRow_32f_C3<V>;
  static constexpr auto RowC4 = LinearRow_32f_C4<V>;
  static constexpr auto Column = LinearColumn_32f<V>;
  static constexpr auto ColumnAC4 = LinearColumn_32f_AC4<V>;
  static float RowFrac(const Frac* yFrac, std::int32_t i) { return yFrac[i]; }
};

// Widening of identity columns (each destination column on its source column with the whole
// weight): the bits the row passes would give, without the gathers.
template <class V>
void LinearRowIdentity(const std::uint8_t* pSrcRow, std::int32_t len, std::int16_t* pWork) {
  const __m128i zero = _mm_setzero_si128();
  std::int32_t k = 0;
  for (; k + 16 <= len; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrcRow + k));
    // Shifting by 6 is exact: LinearWork8u(s, 0, 16384, 0) is (s x 16384 + 128) >> 8 = 64s, so
    // these are the row passes' work values. Source loads are unaligned; pWork must be 16-byte
    // aligned.
    _mm_store_si128(reinterpret_cast<__m128i*>(pWork + k), _mm_slli_epi16(_mm_unpacklo_epi8(bytes, zero), 6));
    _mm_store_si128(reinterpret_cast<__m128i*>(pWork + k + 8), _mm_slli_epi16(_mm_unpackhi_epi8(bytes, zero), 6));
  }
  for (; k < len; ++k) pWork[k] = LinearWork8u(pSrcRow[k], 0, 16384, 0);
}

template <class V>
void LinearRowIdentity(const std::uint16_t* pSrcRow, std::int32_t len, std::uint16_t* pWork) {
  // With weights (16384, 0), LinearWork16u returns the sample itself, so a copy gives the same
  // work row.
  std::memcpy(pWork, pSrcRow, static_cast<std::size_t>(len) * sizeof(std::uint16_t));
}

// The column pass over identity columns of 8u samples, straight from the two source rows, for one
// destination row or two between the same source rows: the work values would be the samples times
// 64, so the same bits come from Q14 blends of the samples, u + floor(((l - u) x f + 8192) / 16384),
// formed in 16-bit lanes as the high product of 4(l - u) and f, plus one where the low product
// reaches one half.
template <class V>
void LinearColumnFromSource_8u(std::uint8_t* const* pDstRows, const std::int32_t* rowFracs, int rows, std::int32_t len,
                               const std::uint8_t* pUpper, const std::uint8_t* pLower) {
  const __m128i zero = _mm_setzero_si128();
  auto blend = [](__m128i u, __m128i d4, __m128i f) {
    // Example: u 100, l 200, f 4096: d4 = 400, 400 x 4096 = 1638400, high half 25, low half 0,
    // giving 125, as (1228800 + 819200 + 8192) >> 14 does. With u 0, l 1, f 8192 the low product
    // is 32768, its sign bit makes the subtracted term -1, and the result is 1. 4(l - u) stays
    // within 1020 either way, so it fits 16 bits.
    return _mm_add_epi16(u, _mm_sub_epi16(_mm_mulhi_epi16(d4, f), _mm_srai_epi16(_mm_mullo_epi16(d4, f), 15)));
  };
  __m128i f[2];
  // f has room for two rows, the most ResizeLinear passes.
  for (int r = 0; r < rows; ++r) f[r] = _mm_set1_epi16(static_cast<std::int16_t>(rowFracs[r]));
  std::int32_t k = 0;
  for (; k + 16 <= len; k += 16) {
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pUpper + k));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLower + k));
    const __m128i u0 = _mm_unpacklo_epi8(u, zero);
    const __m128i u1 = _mm_unpackhi_epi8(u, zero);
    // The differences are formed once per 16 samples and shared by both destination rows.
    const __m128i d0 = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(l, zero), u0), 2);
    const __m128i d1 = _mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(l, zero), u1), 2);
    for (int r = 0; r < rows; ++r)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pDstRows[r] + k),
                       _mm_packus_epi16(blend(u0, d0, f[r]), blend(u1, d1, f[r])));
  }
  for (; k < len; ++k)
    for (int r = 0; r < rows; ++r) {
      // Scalar tail with the same Q14 rounding; the clamp matches _mm_packus_epi16.
      const std::int32_t v = (pUpper[k] * (16384 - rowFracs[r]) + pLower[k] * rowFracs[r] + 8192) >> 14;
      pDstRows[r][k] = static_cast<std::uint8_t>(ClampInt(v, 0, 255));
    }
}

// True when every column takes all of its own source column: weights (16384, 0) on it, or (0, 16384)
// on the column before it, as the image's last column has.
inline bool IdentityColumns(std::int32_t dstWidth, std::int32_t stride, const std::int32_t* xOffset,
                            const std::uint16_t* xFrac) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    // stride is the distance between source pixels in samples: 1 for one channel, pixelSize
    // otherwise.
    const bool own = xOffset[j] == j * stride && xFrac[2 * j] == 16384 && xFrac[2 * j + 1] == 0;
    const bool next = xOffset[j] == (j - 1) * stride && xFrac[2 * j] == 0 && xFrac[2 * j + 1] == 16384;
    if (!own && !next) return false;
  }
  // An empty row counts as identity.
  return true;
}

// OneChannel selects single-channel data at compile time; otherwise nChannels 3 uses the
// three-value row pass and any other count the four-channel one. pixelSize differing from
// nChannels sends the column pass to the AC4 forms, which leave the fourth sample alone. yFrac and
// xFrac are read as Frac arrays: uint16 Q14 for 8u and 16u, float for 32f.
template <class V, typename T, bool OneChannel>
void ResizeLinear(const void* pSrc, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                  std::int32_t dstHeight, const std::int32_t* yOffset, const std::int32_t* xOffset, const void* yFrac,
                  const void* xFrac, void* rowBuf0, void* rowBuf1, std::int32_t pixelSize, std::int32_t nChannels) {
  using P = LinearPasses<V, T>;
  using Work = typename P::Work;
  using Frac = typename P::Frac;
  const auto* src = static_cast<const T*>(pSrc);
  auto* dst = static_cast<T*>(pDst);
  const auto* yf = static_cast<const Frac*>(yFrac);
  const auto* xf = static_cast<const Frac*>(xFrac);
  bool identity = false;
  // Floats never take the identity shortcut; it also needs packed pixels, since it treats a row as
  // len contiguous samples.
  if constexpr (!std::is_same_v<T, float>) {
    const std::int32_t stride = OneChannel ? 1 : pixelSize;
    identity = (OneChannel || pixelSize == nChannels) && IdentityColumns(dstWidth, stride, xOffset, xf);
  }
  if constexpr (std::is_same_v<T, std::uint8_t>) {
    if (identity) {
      const std::int32_t len = OneChannel ? dstWidth : dstWidth * nChannels;
      // Two rows at once only when their bytes lie apart.
      const bool apart = dstStep >= len;
      for (std::int32_t i = 0; i < dstHeight;) {
        // Two destination rows share one pass when they map to the same source offset, so the
        // differences are formed once; otherwise rows go one at a time.
        const int rows = apart && i + 1 < dstHeight && yOffset[i + 1] == yOffset[i] ? 2 : 1;
        T* out[2] = {dst + static_cast<std::ptrdiff_t>(i) * dstStep, dst + static_cast<std::ptrdiff_t>(i + 1) * dstStep};
        const std::int32_t fracs[2] = {yf[i], rows == 2 ? yf[i + 1] : 0};
        const T* upper = src + yOffset[i];
        // The lower source row is the upper one plus srcStep and is read whatever the fraction.
        LinearColumnFromSource_8u<V>(out, fracs, rows, len, upper, upper + srcStep);
        i += rows;
      }
      // The 8u identity case needs neither work rows nor WalkLinearRows.
      return;
    }
  }
  auto row = [&](std::ptrdiff_t offset, Work* work) {
    if constexpr (!std::is_same_v<T, float>) {
      // Only 16u reaches this with identity set, since 8u returned above, so the row pass is a
      // copy.
      if (identity) return LinearRowIdentity<V>(src + offset, OneChannel ? dstWidth : dstWidth * nChannels, work);
    }
    if constexpr (OneChannel) {
      P::RowC1(src + offset, dstWidth, xOffset, xf, work);
    } else if (nChannels == 3) {
      P::RowC3(src + offset, dstWidth, pixelSize, xOffset, xf, work);
    } else {
      P::RowC4(src + offset, dstWidth, xOffset, xf, work);
    }
  };
  auto column = [&](std::int32_t i, const Work* upper, const Work* lower) {
    T* out = dst + static_cast<std::ptrdiff_t>(i) * dstStep;
    if (OneChannel) {
      P::Column(out, dstWidth, P::RowFrac(yf, i), upper, lower);
    } else if (pixelSize == nChannels) {
      // Packed pixels are blended as one flat run of dstWidth x nChannels samples.
      P::Column(out, dstWidth * nChannels, P::RowFrac(yf, i), upper, lower);
    } else {
      P::ColumnAC4(out, dstWidth, P::RowFrac(yf, i), upper, lower);
    }
  };
  // srcStep, yOffset and xOffset count samples of T, since src is indexed as T.
  WalkLinearRows(srcStep, dstHeight, yOffset, static_cast<Work*>(rowBuf0), static_cast<Work*>(rowBuf1), row, column);
}

}  // namespace tavix::resize::sse2core
