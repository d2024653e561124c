/*
 * Resizes 8u, 16u and 32f pictures with a separable four-tap cubic filter. ResizeCubic drives two
 * passes: a row pass interpolates four neighbouring source samples per destination column into a
 * float work row (one, three or four values per pixel), and a column pass blends four work rows
 * with the destination row's fraction and converts to the sample type. The four work buffers form
 * a ring that is refilled only with the source rows a new yOffset needs. Work rows must be 16-byte
 * aligned, because the block passes load and store them with aligned instructions.
 */
#pragma once

// Cubic kernels of the SSE2-class core: the Lagrange cubic through four taps in Newton form, in
// single precision. Each code path keeps its own order of operations (vector blocks use a third
// stored one unit low and round to nearest after adding 1e-5; scalar remainders divide by 3 and
// truncate after adding 1e-7), since that order fixes the low bits of every result.

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "resize/sse2_common.h"

namespace tavix::resize::sse2core {

inline float CubicThird() { return std::bit_cast<float>(0x3EAAAAAAu); }
// Added before the block conversions round to nearest, and to each 32f block result; the scalar
// remainders never add it.
inline constexpr float kCubicBias = 1e-5f;

// Newton-form weights at fraction x past P0: the result is Pm + b1 d1 + b2 d2 + b3 d3, over the
// forward differences taken from Pm.
struct CubicCoefficients {
  float b1, b2, b3;
};

// B3 = ((x - 1) B2) / 3, the scalar order.
inline CubicCoefficients ScalarCoefficients(float x) {
  // For x = 0.5: b1 = 1.5, b2 = 0.375 and b3 = (-0.5 * 0.375) / 3 = -0.0625; for x = 0, b2 and b3
  // vanish and the result reduces to Pm + (P0 - Pm).
  const float b1 = x + 1.0f;
  const float b2 = x * b1 * 0.5f;
  return {b1, b2, ((x - 1.0f) * b2) / 3.0f};
}

struct CubicVectorCoefficients {
  __m128 b1, b2, b3;
};

// B3 = ((x - 1) t) B2, the order of the pixel row passes and the column blocks.
inline CubicVectorCoefficients PixelCoefficients(__m128 x) {
  const __m128 b1 = _mm_add_ps(x, _mm_set1_ps(1.0f));
  const __m128 b2 = _mm_mul_ps(_mm_mul_ps(x, b1), _mm_set1_ps(0.5f));
  const __m128 b3 = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(x, _mm_set1_ps(1.0f)), _mm_set1_ps(CubicThird())), b2);
  return {b1, b2, b3};
}

// B3 = (x - 1)(B2 t), the order of the one-channel row blocks.
inline CubicVectorCoefficients RowBlockCoefficients(__m128 x) {
  const __m128 b1 = _mm_add_ps(x, _mm_set1_ps(1.0f));
  const __m128 b2 = _mm_mul_ps(_mm_mul_ps(x, b1), _mm_set1_ps(0.5f));
  const __m128 b3 = _mm_mul_ps(_mm_sub_ps(x, _mm_set1_ps(1.0f)), _mm_mul_ps(b2, _mm_set1_ps(CubicThird())));
  return {b1, b2, b3};
}

// d3 works out to P2 - 3 P1 + 3 P0 - Pm. Example: samples 10, 20, 30, 40 give d1 = 10 and d2 = d3
// = 0, so x = 0.5 yields 10 + 1.5 * 10 = 25, midway between P0 and P1.
inline float CubicRowScalar(float pm, float p0, float p1, float p2, const CubicCoefficients& b) {
  const float d1 = p0 - pm;
  const float d2 = (p1 - p0) - d1;
  const float d3 = ((p0 - (p1 + p1)) + p2) - d2;
  return ((pm + b.b3 * d3) + b.b2 * d2) + b.b1 * d1;
}

inline float CubicColumnScalar(float pm, float p0, float p1, float p2, const CubicCoefficients& b) {
  const float d1 = p0 - pm;
  const float d2 = (p1 - p0) - d1;
  const float d3 = (((p2 - p1) - p1) + p0) - d2;
  return ((pm + b.b3 * d3) + b.b2 * d2) + b.b1 * d1;
}

// Used for every value of the 32f AC4 column pass; it regroups the same differences and adds Pm
// last.
inline float CubicColumnScalarAC4(float pm, float p0, float p1, float p2, const CubicCoefficients& b) {
  const float d1 = p0 - pm;
  const float d2 = (p1 - d1) - p0;
  const float d3 = (((p2 - d2) - p1) - p1) + p0;
  return ((b.b3 * d3 + b.b2 * d2) + b.b1 * d1) + pm;
}

// The row passes' vector order (one-channel blocks and pixel passes alike).
inline __m128 CubicRowVector(__m128 pm, __m128 p0, __m128 p1, __m128 p2, const CubicVectorCoefficients& b) {
  const __m128 d1 = _mm_sub_ps(p0, pm);
  const __m128 d2 = _mm_sub_ps(_mm_sub_ps(p1, p0), d1);
  const __m128 d3 = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(p2, p1), p1), _mm_sub_ps(p0, d2));
  return _mm_add_ps(_mm_add_ps(pm, _mm_mul_ps(b.b1, d1)), _mm_add_ps(_mm_mul_ps(b.b2, d2), _mm_mul_ps(b.b3, d3)));
}

inline __m128 CubicColumnVector(__m128 pm, __m128 p0, __m128 p1, __m128 p2, const CubicVectorCoefficients& b) {
  const __m128 d1 = _mm_sub_ps(p0, pm);
  const __m128 d2 = _mm_sub_ps(_mm_sub_ps(p1, p0), d1);
  const __m128 d3 = _mm_add_ps(_mm_sub_ps(p2, d2), _mm_sub_ps(_mm_sub_ps(p0, p1), p1));
  return _mm_add_ps(_mm_add_ps(pm, _mm_mul_ps(b.b1, d1)), _mm_add_ps(_mm_mul_ps(b.b2, d2), _mm_mul_ps(b.b3, d3)));
}

// ---- sample loads as four float lanes ----

inline __m128 Load4(const std::uint8_t* p) {
  const __m128i z = _mm_setzero_si128();
  const __m128i b = _mm_cvtsi32_si128(LoadAs<std::int32_t>(p));
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(b, z), z));
}
inline __m128 Load4(const std::uint16_t* p) {
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128()));
}
inline __m128 Load4(const float* p) { return _mm_loadu_ps(p); }

// Exactly three samples (a two-sample and a one-sample read), the fourth lane zero.
inline __m128 Load3(const std::uint8_t* p) {
  const std::int32_t v = LoadAs<std::uint16_t>(p) | (static_cast<std::int32_t>(p[2]) << 16);
  const __m128i z = _mm_setzero_si128();
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), z), z));
}
inline __m128 Load3(const std::uint16_t* p) {
  // One 32-bit read gives samples 0 and 1, and p[2] fills the next 32-bit slot, so the 16-bit
  // lanes are p0, p1, p2, 0 and nothing past p[2] is read.
  const __m128i v = _mm_unpacklo_epi32(_mm_cvtsi32_si128(LoadAs<std::int32_t>(p)), _mm_cvtsi32_si128(p[2]));
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
}
inline __m128 Load3(const float* p) {
  const __m128 two = LoadTwoFloats(p);
  return _mm_movelh_ps(two, _mm_load_ss(p + 2));
}

// The four taps P-1..P2 of one one-channel column, as lanes.
inline __m128 LoadTaps(const std::uint8_t* p) { return Load4(p); }
inline __m128 LoadTaps(const std::uint16_t* p) { return Load4(p); }
inline __m128 LoadTaps(const float* p) {
  return _mm_movelh_ps(LoadTwoFloats(p), LoadTwoFloats(p + 2));
}

// ---- row passes ----

template <class V, typename T>
void CubicRowBlock4_C1(const T* pSrcRow, std::int32_t len4, const std::int32_t* xOffset, const float* xFrac,
                       float* pWork) {
  // len4 must be a multiple of 4, and xFrac and pWork must be 16-byte aligned for the aligned load
  // and store.
  for (std::int32_t j = 0; j < len4; j += 4) {
    // Loaded one column per vector, then turned so each vector holds one tap of the four columns.
    __m128 pm = LoadTaps(pSrcRow + xOffset[j] - 1);
    __m128 p0 = LoadTaps(pSrcRow + xOffset[j + 1] - 1);
    __m128 p1 = LoadTaps(pSrcRow + xOffset[j + 2] - 1);
    __m128 p2 = LoadTaps(pSrcRow + xOffset[j + 3] - 1);
    // After the transpose, pm holds tap P-1 of columns j..j+3, p0 holds their P0, and so on, so
    // one CubicRowVector call yields four destination columns.
    _MM_TRANSPOSE4_PS(pm, p0, p1, p2);
    const CubicVectorCoefficients b = RowBlockCoefficients(_mm_load_ps(xFrac + j));
    _mm_store_ps(pWork + j, CubicRowVector(pm, p0, p1, p2, b));
  }
}

template <class V, typename T>
void CubicRow_C1(const T* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset, const float* xFrac,
                 float* pWork) {
  // For dstWidth 10, columns 0..7 take the block and columns 8 and 9 the scalar loop; below 4,
  // only the scalar loop runs.
  const std::int32_t q = dstWidth - dstWidth % 4;
  if (q >= 4) CubicRowBlock4_C1<V, T>(pSrcRow, q, xOffset, xFrac, pWork);
  for (std::int32_t j = q; j < dstWidth; ++j) {
    const T* p = pSrcRow + xOffset[j];
    pWork[j] = CubicRowScalar(static_cast<float>(p[-1]), static_cast<float>(p[0]), static_cast<float>(p[1]),
                              static_cast<float>(p[2]), ScalarCoefficients(xFrac[j]));
  }
}

// One destination pixel per step, its channels in the lanes.
template <class V, typename T>
void CubicRow_C3(const T* pSrcRow, std::int32_t dstWidth, std::int32_t pixelSize, const std::int32_t* xOffset,
                 const float* xFrac, float* pWork) {
  // Each pixel gives three work values whatever pixelSize is, so a four-sample pixel loses its
  // fourth channel here and the work row packs three floats per pixel.
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const T* p = pSrcRow + xOffset[j];
    const __m128 pm = Load4(p - pixelSize);
    const __m128 p0 = Load4(p);
    const __m128 p1 = Load4(p + pixelSize);
    // With pixelSize 3, Load4 at p + 6 would read one sample past the last tap pixel, so Load3
    // reads only that pixel's three samples.
    const __m128 p2 = pixelSize == 3 ? Load3(p + 6) : Load4(p + 2 * pixelSize);
    const __m128 v = CubicRowVector(pm, p0, p1, p2, PixelCoefficients(_mm_set1_ps(xFrac[j])));
    float* out = pWork + 3 * static_cast<std::ptrdiff_t>(j);
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
  }
}

template <class V, typename T>
void CubicRow_C4(const T* pSrcRow, std::int32_t dstWidth, const std::int32_t* xOffset, const float* xFrac,
                 float* pWork) {
  for (std::int32_t j = 0; j < dstWidth; ++j) {
    const T* p = pSrcRow + xOffset[j];
    const __m128 v = CubicRowVector(Load4(p - 4), Load4(p), Load4(p + 4), Load4(p + 8),
                                    PixelCoefficients(_mm_set1_ps(xFrac[j])));
    _mm_store_ps(pWork + 4 * static_cast<std::ptrdiff_t>(j), v);
  }
}

// ---- column passes ----

// Conversions of the column passes, per sample type: the block's (nearest after the bias) and the
// remainder's (truncation after 1e-7 in double).
template <typename T>
struct CubicOut;

template <>
struct CubicOut<std::uint8_t> {
  // Rounds to nearest under the default MXCSR mode after adding the bias, then saturates through
  // the signed 16-bit and unsigned 8-bit packs: 254.6 gives 255, -3.2 gives 0 and 300 gives 255.
  // The four bytes land in the low 32 bits.
  static std::uint32_t Block(__m128 v) {
    const __m128i n = _mm_cvtps_epi32(_mm_add_ps(v, _mm_set1_ps(kCubicBias)));
    const __m128i words = _mm_packs_epi32(n, n);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  }
  static void StoreBlock(std::uint8_t* d, __m128 v) { StoreAs<std::uint32_t>(d, Block(v)); }
  // The remainder truncates instead, so 12.6 gives 12 here while Block gives 13.
  static std::uint8_t Scalar(float v) { return static_cast<std::uint8_t>(NudgedClamp(v, 255)); }
  static std::uint8_t Lane(std::uint64_t block, int lane) { return static_cast<std::uint8_t>(block >> (8 * lane)); }
  static std::uint64_t BlockBits(__m128 v) { return Block(v); }
};

template <>
struct CubicOut<std::uint16_t> {
  // PackU32ToU16 also clamps: -5 shifts to -32773, saturates to -32768 and wraps to 0; 70000
  // shifts to 37232, saturates to 32767 and becomes 65535.
  static __m128i Block(__m128 v) {
    const __m128i n = _mm_cvtps_epi32(_mm_add_ps(v, _mm_set1_ps(kCubicBias)));
    return PackU32ToU16(n, n);
  }
  static void StoreBlock(std::uint16_t* d, __m128 v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(d), Block(v)); }
  static std::uint16_t Scalar(float v) { return static_cast<std::uint16_t>(NudgedClamp(v, 65535)); }
  static std::uint16_t Lane(std::uint64_t block, int lane) { return static_cast<std::uint16_t>(block >> (16 * lane)); }
  static std::uint64_t BlockBits(__m128 v) { return static_cast<std::uint64_t>(_mm_cvtsi128_si64(Block(v))); }
};

template <class V, typename T>
void CubicColumnBlock4(T* pDstRow, std::int32_t len4, float rowFrac, const float* pTap0, const float* pTap1,
                       const float* pTap2, const float* pTap3) {
  const CubicVectorCoefficients b = PixelCoefficients(_mm_set1_ps(rowFrac));
  const bool aligned = (reinterpret_cast<std::uintptr_t>(pDstRow) & 15) == 0;
  for (std::int32_t m = 0; m < len4; m += 4) {
    const __m128 v = CubicColumnVector(_mm_load_ps(pTap0 + m), _mm_load_ps(pTap1 + m), _mm_load_ps(pTap2 + m),
                                       _mm_load_ps(pTap3 + m), b);
    if constexpr (std::is_same_v<T, float>) {
      // 32f blocks add the bias and store the result unconverted; the alignment test only picks
      // the store form.
      const __m128 out = _mm_add_ps(v, _mm_set1_ps(kCubicBias));
      if (aligned) {
        _mm_store_ps(pDstRow + m, out);
      } else {
        _mm_storeu_ps(pDstRow + m, out);
      }
    } else {
      CubicOut<T>::StoreBlock(pDstRow + m, v);
    }
  }
}

template <class V, typename T>
void CubicColumn(T* pDstRow, std::int32_t len, float rowFrac, const float* pTap0, const float* pTap1,
                 const float* pTap2, const float* pTap3) {
  // len counts samples, not pixels (dstWidth * nChannels for packed multi-channel rows).
  const std::int32_t q = len - len % 4;
  if (q >= 4) CubicColumnBlock4<V, T>(pDstRow, q, rowFrac, pTap0, pTap1, pTap2, pTap3);
  const CubicCoefficients b = ScalarCoefficients(rowFrac);
  for (std::int32_t k = q; k < len; ++k) {
    const float v = CubicColumnScalar(pTap0[k], pTap1[k], pTap2[k], pTap3[k], b);
    if constexpr (std::is_same_v<T, float>) {
      pDstRow[k] = v;
    } else {
      pDstRow[k] = CubicOut<T>::Scalar(v);
    }
  }
}

// Work value m of a three-value-per-pixel row belongs to destination sample 4 (m / 3) + m % 3.
inline std::ptrdiff_t AC4Sample(std::int32_t m) { return 4 * static_cast<std::ptrdiff_t>(m / 3) + m % 3; }

// Four values per step, written in the cycle of three steps that skips every fourth sample.
template <class V, typename T>
void CubicColumnBlock4_AC4(T* pDstRow, std::int32_t len4, float rowFrac, const float* pTap0, const float* pTap1,
                           const float* pTap2, const float* pTap3) {
  // These are the offsets from d of four successive work values, and how far d then advances.
  // Phase 0 writes pixel p channels 0-2 and p+1 channel 0 (0,1,2,4; +5). Phase 1 writes p+1
  // channels 1-2 and p+2 channels 0-1 (0,1,3,4; +5). Phase 2 writes p+2 channel 2 and p+3 channels
  // 0-2 (0,2,3,4; +6). Twelve values fill four pixels, and sample 3 of each pixel is never
  // written.
  static constexpr int kCycle[3][4] = {{0, 1, 2, 4}, {0, 1, 3, 4}, {0, 2, 3, 4}};
  static constexpr int kAdvance[3] = {5, 5, 6};
  const CubicVectorCoefficients b = PixelCoefficients(_mm_set1_ps(rowFrac));
  T* d = pDstRow;
  int phase = 0;
  for (std::int32_t m = 0; m < len4; m += 4) {
    const __m128 v = CubicColumnVector(_mm_load_ps(pTap0 + m), _mm_load_ps(pTap1 + m), _mm_load_ps(pTap2 + m),
                                       _mm_load_ps(pTap3 + m), b);
    const std::uint64_t bits = CubicOut<T>::BlockBits(v);
    for (int lane = 0; lane < 4; ++lane) d[kCycle[phase][lane]] = CubicOut<T>::Lane(bits, lane);
    d += kAdvance[phase];
    phase = (phase + 1) % 3;
  }
}

template <class V, typename T>
void CubicColumn_AC4(T* pDstRow, std::int32_t dstWidth, float rowFrac, const float* pTap0, const float* pTap1,
                     const float* pTap2, const float* pTap3) {
  // s counts work values, three per pixel: dstWidth 5 gives s = 15 and q = 12, so the block fills
  // pixels 0..3 and values 12..14 go to samples 16..18.
  const std::int32_t s = 3 * dstWidth;
  const std::int32_t q = s - s % 4;
  if (q >= 4) CubicColumnBlock4_AC4<V, T>(pDstRow, q, rowFrac, pTap0, pTap1, pTap2, pTap3);
  const CubicCoefficients b = ScalarCoefficients(rowFrac);
  for (std::int32_t m = q; m < s; ++m)
    pDstRow[AC4Sample(m)] = CubicOut<T>::Scalar(CubicColumnScalar(pTap0[m], pTap1[m], pTap2[m], pTap3[m], b));
}

template <class V>
void CubicColumn_32f_AC4(float* pDstRow, std::int32_t dstWidth, float rowFrac, const float* pTap0,
                         const float* pTap1, const float* pTap2, const float* pTap3) {
  // 32f AC4 has no block path: each value uses CubicColumnScalarAC4 and is stored without the
  // bias.
  const CubicCoefficients b = ScalarCoefficients(rowFrac);
  for (std::int32_t m = 0; m < 3 * dstWidth; ++m)
    pDstRow[AC4Sample(m)] = CubicColumnScalarAC4(pTap0[m], pTap1[m], pTap2[m], pTap3[m], b);
}

// ---- kernels ----

template <class V, typename T, bool OneChannel>
void ResizeCubic(const void* pSrc, void* pDst, std::int32_t srcStep, std::int32_t dstStep, std::int32_t dstWidth,
                 std::int32_t dstHeight, const std::int32_t* yOffset, const std::int32_t* xOffset, const float* yFrac,
                 const float* xFrac, float* rowBuf0, float* rowBuf1, float* rowBuf2, float* rowBuf3,
                 std::int32_t pixelSize, std::int32_t nChannels) {
  // srcStep, dstStep and yOffset are in samples of T, since they offset typed pointers. yOffset[i]
  // is the start of P0's source row, and the code reads rows from one step above it to two steps
  // below it.
  const auto* src = static_cast<const T*>(pSrc);
  auto* dst = static_cast<T*>(pDst);
  auto row = [&](std::int64_t offset, float* work) {
    const T* s = src + static_cast<std::ptrdiff_t>(offset);
    if constexpr (OneChannel) {
      CubicRow_C1<V, T>(s, dstWidth, xOffset, xFrac, work);
    } else if (nChannels == 3) {
      CubicRow_C3<V, T>(s, dstWidth, pixelSize, xOffset, xFrac, work);
    } else {
      CubicRow_C4<V, T>(s, dstWidth, xOffset, xFrac, work);
    }
  };
  // When pixelSize == nChannels, every sample is written, as one run of dstWidth * nChannels
  // values. Otherwise (three channels in four-sample pixels) the AC4 passes write channels 0-2
  // only. The 32f case is split off by if constexpr because CubicOut has no float specialisation.
  auto column = [&](std::int32_t i, float* t0, float* t1, float* t2, float* t3) {
    T* out = dst + static_cast<std::ptrdiff_t>(i) * dstStep;
    if (OneChannel || pixelSize == nChannels) {
      CubicColumn<V, T>(out, OneChannel ? dstWidth : dstWidth * nChannels, yFrac[i], t0, t1, t2, t3);
    } else if constexpr (std::is_same_v<T, float>) {
      CubicColumn_32f_AC4<V>(out, dstWidth, yFrac[i], t0, t1, t2, t3);
    } else {
      CubicColumn_AC4<V, T>(out, dstWidth, yFrac[i], t0, t1, t2, t3);
    }
  };
  // Preloads rows y0 - 1, y0 and y0 + 1 into rowBuf1..rowBuf3. Setting prev = y0 - 1 makes
  // iteration 0 load row y0 + 2 into rowBuf0 and rotate it to t[3].
  const std::int64_t step = srcStep;
  const std::int64_t y0 = yOffset[0];
  row(y0 - step, rowBuf1);
  row(y0, rowBuf2);
  row(y0 + step, rowBuf3);
  float* t[4] = {rowBuf0, rowBuf1, rowBuf2, rowBuf3};
  std::int64_t prev = y0 - 1;
  for (std::int32_t i = 0; i < dstHeight; ++i) {
    const std::int64_t y = yOffset[i];
    // The ring must hold rows y - 1 .. y + 2 at each column pass. A repeated yOffset loads
    // nothing, and each further row of advance costs one more load. From rows y - 4 .. y - 1, an
    // advance of 3 loads rows y + 2, y + 1 and y, keeping only row y - 1.
    if (y > prev) {
      row(y + 2 * step, t[0]);
      float* filled = t[0];
      t[0] = t[1], t[1] = t[2], t[2] = t[3], t[3] = filled;
      if (y >= prev + 2 * step) {
        row(y + step, t[0]);
        filled = t[0];
        t[0] = t[1], t[1] = t[2], t[2] = filled;
      }
      if (y >= prev + 3 * step) {
        row(y, t[0]);
        std::swap(t[0], t[1]);
      }
      // An advance of four or more rows leaves no row to reuse, so row y - 1 is loaded as well.
      if (y >= prev + 4 * step) row(y - step, t[0]);
      prev = y;
    }
    column(i, t[0], t[1], t[2], t[3]);
  }
}

}  // namespace tavix::resize::sse2core
