/*
 * ResizeSuper and ResizeSuper_Cn fix the pixel shape and hand off to ResizeSuperShaped, which
 * sizes one buffer, allocates it and runs SuperRows over every destination row. For each row
 * SuperRows clears the buffer and adds the source rows that row covers into per-column slots. It
 * then folds those slots into destination columns in the same buffer, and scales, rounds and
 * writes them out. superPhase picks the method per axis: 0 is whole on both axes using the vector
 * column sums, 1 is fractional vertically, 2 is fractional horizontally and 3 is fractional on
 * both. Vertical and horizontal positions carry over from one destination row or column to the
 * next, so rows and columns must be produced in order.
 */
#pragma once

// Super-sampling functions of the SSE2-class core: area averages formed down the columns into one
// row buffer, then along it in place. Whole-number scales of 8u and 16u samples sum exactly in 32-bit
// integer vectors; every other sum is scalar, in double precision into single-precision slots.
// A footprint that reaches past the region takes the region's last row or the span's last column in
// place of those beyond (as the generic variant does), so nothing outside is read and a constant
// picture stays constant; every destination column is formed.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "resize/resize_types.h"
#include "resize/sse2_common.h"
#include "resize/super_pass.h"

namespace tavix::resize::sse2core {

// Partial row and column weights not above this are skipped; it is also added to the remaining
// span before WholeCount is taken.
inline constexpr double kSuperTolerance = 0.0000001;

// ---- column sums of whole rows (both scales whole) ----

inline __m128i Widen8(const std::uint8_t* p, int count8) {
  // Loads eight bytes when count8 is 8 and otherwise a single four-byte word; every lane above the
  // loaded bytes is zero.
  return count8 == 8 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : _mm_cvtsi32_si128(LoadAs<std::int32_t>(p));
}

// Sums eight columns at a time: each row's eight bytes are widened to 16 and then 32 bits and
// added into two vectors, so the sums stay exact while 255 times rowCount fits in 32 bits. The
// aligned stores need pSums + j on a 16-byte boundary, which holds for an aligned pSums because j
// steps by 8.
template <class V>
void SuperColumnSum_8u_C1(const std::uint8_t* pSrcRow, std::int32_t srcStep, std::int32_t count,
                          std::int32_t rowCount, std::uint32_t* pSums) {
  const __m128i z = _mm_setzero_si128();
  std::int32_t j = 0;
  for (; j + 8 <= count; j += 8) {
    __m128i lo = z, hi = z;
    const std::uint8_t* p = pSrcRow + j;
    for (std::int32_t r = 0; r < rowCount; ++r, p += srcStep) {
      const __m128i w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), z);
      lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(w, z));
      hi = _mm_add_epi32(hi, _mm_unpackhi_epi16(w, z));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(pSums + j), lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(pSums + j + 4), hi);
  }
  // Columns left over when count is not a multiple of 8 are summed one at a time.
  for (; j < count; ++j) {
    std::uint32_t sum = 0;
    const std::uint8_t* p = pSrcRow + j;
    for (std::int32_t r = 0; r < rowCount; ++r, p += srcStep) sum += *p;
    pSums[j] = sum;
  }
}

// Works like the 8u form, but p walks in bytes, so srcStep is a byte step; each row gives two
// eight-byte loads, samples j..j+3 and j+4..j+7, zero-extended to 32 bits.
template <class V>
void SuperColumnSum_16u_C1(const std::uint16_t* pSrcRow, std::int32_t srcStep, std::int32_t count,
                           std::int32_t rowCount, std::uint32_t* pSums) {
  const __m128i z = _mm_setzero_si128();
  const auto* base = reinterpret_cast<const unsigned char*>(pSrcRow);
  std::int32_t j = 0;
  for (; j + 8 <= count; j += 8) {
    __m128i lo = z, hi = z;
    const unsigned char* p = base + 2 * static_cast<std::ptrdiff_t>(j);
    for (std::int32_t r = 0; r < rowCount; ++r, p += srcStep) {
      lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), z));
      hi = _mm_add_epi32(hi, _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8)), z));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(pSums + j), lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(pSums + j + 4), hi);
  }
  for (; j < count; ++j) {
    std::uint32_t sum = 0;
    const unsigned char* p = base + 2 * static_cast<std::ptrdiff_t>(j);
    for (std::int32_t r = 0; r < rowCount; ++r, p += srcStep) sum += LoadAs<std::uint16_t>(p);
    pSums[j] = sum;
  }
}

// Four samples of an 8u or 16u pixel widened to 32-bit lanes.
inline __m128i Pixel4(const std::uint8_t* p) {
  // One 32-bit load, zero-extended twice; for a three-byte pixel the fourth lane holds the next
  // pixel's first sample.
  const __m128i z = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(LoadAs<std::int32_t>(p)), z), z);
}
// Four 16-bit samples from one eight-byte load.
inline __m128i Pixel4(const std::uint16_t* p) {
  return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// Sums of channels 0..2 (and 3 for four channels) of `count` pixels `stride` samples apart, into
// `slots` elements per pixel. Three-sample pixels go four at a time as three vectors; four-sample
// pixels one vector each. The fourth slot of a three-channel pixel of four samples is not written.
template <class V, typename T>
void SuperColumnSumPixels(const T* pSrcRow, std::int32_t srcStep, std::int32_t count, std::int32_t rowCount,
                          std::uint32_t* pSums, std::int32_t stride, int channels) {
  // srcStep is in bytes, so each row is found from a byte pointer and only then cast to samples.
  const auto* base = reinterpret_cast<const unsigned char*>(pSrcRow);
  auto at = [&](std::int32_t r, std::ptrdiff_t sample) {
    return reinterpret_cast<const T*>(base + static_cast<std::ptrdiff_t>(r) * srcStep) + sample;
  };
  std::int32_t j = 0;
  if (stride == 3) {
    // Four three-sample pixels are twelve samples, read as three Pixel4 loads. The lanes follow
    // the interleaved layout: s0 holds channels 0, 1 and 2 of pixel j and channel 0 of pixel j +
    // 1, and so on. Storing the three vectors back to back therefore puts every sum in its own
    // slot.
    for (; j + 4 <= count; j += 4) {
      __m128i s0 = _mm_setzero_si128(), s1 = s0, s2 = s0;
      for (std::int32_t r = 0; r < rowCount; ++r) {
        const T* p = at(r, 3 * static_cast<std::ptrdiff_t>(j));
        s0 = _mm_add_epi32(s0, Pixel4(p));
        s1 = _mm_add_epi32(s1, Pixel4(p + 4));
        s2 = _mm_add_epi32(s2, Pixel4(p + 8));
      }
      std::uint32_t* out = pSums + 3 * static_cast<std::ptrdiff_t>(j);
      _mm_store_si128(reinterpret_cast<__m128i*>(out), s0);
      _mm_store_si128(reinterpret_cast<__m128i*>(out + 4), s1);
      _mm_store_si128(reinterpret_cast<__m128i*>(out + 8), s2);
    }
    // Pixels left after the groups of four are summed per channel in scalar code, reading only
    // their own three samples.
    for (; j < count; ++j)
      for (int c = 0; c < 3; ++c) {
        std::uint32_t sum = 0;
        for (std::int32_t r = 0; r < rowCount; ++r) sum += at(r, 3 * static_cast<std::ptrdiff_t>(j) + c)[0];
        pSums[3 * static_cast<std::ptrdiff_t>(j) + c] = sum;
      }
    return;
  }
  // Stride 4 takes one Pixel4 per pixel per row; with three channels the fourth lane is summed but
  // dropped.
  for (; j < count; ++j) {
    __m128i s = _mm_setzero_si128();
    for (std::int32_t r = 0; r < rowCount; ++r) s = _mm_add_epi32(s, Pixel4(at(r, 4 * static_cast<std::ptrdiff_t>(j))));
    std::uint32_t* out = pSums + 4 * static_cast<std::ptrdiff_t>(j);
    if (channels == 4) {
      _mm_store_si128(reinterpret_cast<__m128i*>(out), s);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), s);
      // Lane 2 is shifted to the bottom for a 32-bit store.
      out[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(s, 8)));
    }
  }
}

// 32f: single-precision vector sums from +0.0; the one-channel form's last count mod 16 columns are
// summed in double precision and rounded once.
template <class V>
void SuperColumnSum_32f_C1(const float* pSrcRow, std::int32_t srcStep, std::int32_t count, std::int32_t rowCount,
                           float* pSums) {
  const auto* base = reinterpret_cast<const unsigned char*>(pSrcRow);
  std::int32_t j = 0;
  // Sixteen columns per group are held in four vectors; the source loads are unaligned, while the
  // stores to pSums are aligned.
  for (; j + 16 <= count; j += 16) {
    __m128 s[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    const unsigned char* p = base + 4 * static_cast<std::ptrdiff_t>(j);
    for (std::int32_t r = 0; r < rowCount; ++r, p += srcStep)
      for (int v = 0; v < 4; ++v) s[v] = _mm_add_ps(s[v], _mm_loadu_ps(reinterpret_cast<const float*>(p) + 4 * v));
    for (int v = 0; v < 4; ++v) _mm_store_ps(pSums + j + 4 * v, s[v]);
  }
  for (; j < count; ++j) {
    double sum = 0.0;
    const unsigned char* p = base + 4 * static_cast<std::ptrdiff_t>(j);
    for (std::int32_t r = 0; r < rowCount; ++r, p += srcStep) sum += LoadAs<float>(p);
    pSums[j] = static_cast<float>(sum);
  }
}

template <class V>
void SuperColumnSumPixels_32f(const float* pSrcRow, std::int32_t srcStep, std::int32_t count, std::int32_t rowCount,
                              float* pSums, std::int32_t stride, int channels) {
  const auto* base = reinterpret_cast<const unsigned char*>(pSrcRow);
  auto row = [&](std::int32_t r) { return reinterpret_cast<const float*>(base + static_cast<std::ptrdiff_t>(r) * srcStep); };
  // Three floats of a pixel, without reading past it.
  auto load3 = [](const float* p) {
    // Lane 2 is p[2] and lane 3 is zero, because load_ss clears its upper lanes and movelh takes
    // the low halves; lanes 0 and 1 are LoadTwoFloats' low half.
    return _mm_movelh_ps(LoadTwoFloats(p), _mm_load_ss(p + 2));
  };
  // Writes only the pixel's channels: all four lanes for four channels, otherwise lanes 0 to 2.
  auto store = [&](float* out, __m128 v) {
    if (channels == 4) {
      _mm_storeu_ps(out, v);
    } else {
      _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
      _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
    }
  };
  std::int32_t j = 0;
  if (stride == 3) {
    // As in the integer form, twelve consecutive floats per row give four pixels in three vectors
    // laid out like the source.
    for (; j + 4 <= count; j += 4) {
      __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0;
      for (std::int32_t r = 0; r < rowCount; ++r) {
        const float* p = row(r) + 3 * static_cast<std::ptrdiff_t>(j);
        s0 = _mm_add_ps(s0, _mm_loadu_ps(p));
        s1 = _mm_add_ps(s1, _mm_loadu_ps(p + 4));
        s2 = _mm_add_ps(s2, _mm_loadu_ps(p + 8));
      }
      float* out = pSums + 3 * static_cast<std::ptrdiff_t>(j);
      _mm_store_ps(out, s0);
      _mm_store_ps(out + 4, s1);
      _mm_store_ps(out + 8, s2);
    }
    // The remaining pixels use load3, so a row's last pixel is read without touching memory past
    // it.
    for (; j < count; ++j) {
      __m128 s = _mm_setzero_ps();
      for (std::int32_t r = 0; r < rowCount; ++r) s = _mm_add_ps(s, load3(row(r) + 3 * static_cast<std::ptrdiff_t>(j)));
      _mm_storel_pi(reinterpret_cast<__m64*>(pSums + 3 * static_cast<std::ptrdiff_t>(j)), s);
      _mm_store_ss(pSums + 3 * static_cast<std::ptrdiff_t>(j) + 2, _mm_movehl_ps(s, s));
    }
    return;
  }
  for (; j < count; ++j) {
    __m128 s = _mm_setzero_ps();
    for (std::int32_t r = 0; r < rowCount; ++r) s = _mm_add_ps(s, _mm_loadu_ps(row(r) + 4 * static_cast<std::ptrdiff_t>(j)));
    store(pSums + 4 * static_cast<std::ptrdiff_t>(j), s);
  }
}

// ---- the whole-image function ----

struct SuperShape {
  std::int32_t stride;    // samples per source and destination pixel, and slots per buffered column
  std::int32_t channels;  // channels summed and written
};

// Slots are 32-bit unsigned for whole scales of 8u and 16u samples, floats otherwise.
template <class V, typename T, typename Slot>
void SuperRows(const unsigned char* pSrc, unsigned char* pDst, std::int32_t srcStep, std::int32_t dstStep,
               std::int32_t srcSpan, std::int32_t srcRows, std::int32_t dstWidth, std::int32_t dstHeight,
               double xScale, double yScale, double superNorm, SuperShape shape, std::int32_t superPhase,
               Slot* buffer) {
  // kx and ky are the whole source columns and rows of the scales; fx0 and fy0 are the fractions
  // left over, which the first destination column and row take from the next source column and
  // row.
  const std::int64_t kx = WholeCount(xScale);
  const std::int64_t ky = WholeCount(yScale);
  const double fx0 = xScale - static_cast<double>(kx);
  const double fy0 = yScale - static_cast<double>(ky);
  const std::ptrdiff_t P = shape.stride;
  const int C = shape.channels;
  // Before the horizontal pass the buffer holds a span of source columns, and after it a row of
  // destination columns, so it is sized for the larger of the two.
  const std::size_t elements = static_cast<std::size_t>(std::max(srcSpan, dstWidth)) * static_cast<std::size_t>(P);
  auto sourceRow = [&](std::int64_t r) {
    // Row indices past the region read the last row, so nothing at or beyond srcRows is touched.
    return reinterpret_cast<const T*>(pSrc + static_cast<std::ptrdiff_t>(std::min<std::int64_t>(r, srcRows - 1)) * srcStep);
  };
  // Adds row r with a weight.
  auto addRow = [&](std::int64_t r, double weight, bool whole) {
    const T* s = sourceRow(r);
    for (std::int32_t p = 0; p < srcSpan; ++p)
      for (int c = 0; c < C; ++c) {
        Slot& e = buffer[p * P + c];
        const double sample = static_cast<double>(s[p * P + c]);
        // The sum is formed in double and converted back to the slot type on each add, so float
        // slots round after every row.
        e = static_cast<Slot>(whole ? static_cast<double>(e) + sample : sample * weight + static_cast<double>(e));
      }
  };
  // The last row once for all n rows past the region.
  auto addRowsBeyond = [&](std::int64_t n) {
    if (n <= 0) return;
    // Integer slots add n times the last row exactly; float slots add the last row once with
    // weight n.
    if constexpr (std::is_same_v<Slot, std::uint32_t>) {
      const T* s = sourceRow(srcRows - 1);
      for (std::int32_t p = 0; p < srcSpan; ++p)
        for (int c = 0; c < C; ++c) buffer[p * P + c] += static_cast<std::uint32_t>(n) * s[p * P + c];
    } else {
      addRow(srcRows - 1, static_cast<double>(n), false);
    }
  };
  auto addWholeRows = [&](std::int64_t& r, std::int64_t n) {
    // inside counts how many of the n rows lie in the region. For example, srcRows 10, r 8 and n 4
    // give inside 2: rows 8 and 9 are added once each, and row 9 twice more through addRowsBeyond.
    const std::int64_t inside = std::clamp<std::int64_t>(srcRows - r, 0, n);
    for (std::int64_t k = 0; k < inside; ++k) addRow(r + k, 1.0, true);
    addRowsBeyond(n - inside);
    r += n;
  };
  // Columns past the span read the span's last column.
  auto slot = [&](std::int64_t p, int c) { return static_cast<double>(buffer[std::min<std::int64_t>(p, srcSpan - 1) * P + c]); };
  // Slots first .. first + n - 1 in order, those past the span as one multiple of the last.
  auto addSlots = [&](double acc, std::int64_t first, std::int64_t n, int c) {
    const std::int64_t inside = std::clamp<std::int64_t>(srcSpan - first, 0, n);
    for (std::int64_t p = first; p < first + inside; ++p) acc += slot(p, c);
    if (n > inside) acc += static_cast<double>(n - inside) * slot(srcSpan - 1, c);
    return acc;
  };

  std::int64_t r = 0;
  // fPrev is the share of source row r that the previous destination row already took.
  double fPrev = fy0;
  unsigned char* d = pDst;
  for (std::int32_t i = 0; i < dstHeight; ++i, d += dstStep) {
    // Every destination row starts from zeroed slots.
    std::fill(buffer, buffer + elements, Slot{0});
    // Vertical pass.
    if (superPhase == 0) {
      // rows is how many of the ky rows lie inside the region; the vector sums cover those and
      // addRowsBeyond covers the rest.
      const std::int32_t rows = static_cast<std::int32_t>(std::clamp<std::int64_t>(srcRows - r, 0, ky));
      if (rows > 0) {
        if constexpr (std::is_same_v<T, float>) {
          if (C == 1) {
            SuperColumnSum_32f_C1<V>(sourceRow(r), srcStep, srcSpan, rows, buffer);
          } else {
            SuperColumnSumPixels_32f<V>(sourceRow(r), srcStep, srcSpan, rows, buffer, shape.stride, C);
          }
        } else if constexpr (std::is_same_v<Slot, std::uint32_t>) {
          if (C != 1) {
            SuperColumnSumPixels<V, T>(sourceRow(r), srcStep, srcSpan, rows, buffer, shape.stride, C);
          } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            SuperColumnSum_8u_C1<V>(sourceRow(r), srcStep, srcSpan, rows, buffer);
          } else {
            SuperColumnSum_16u_C1<V>(sourceRow(r), srcStep, srcSpan, rows, buffer);
          }
        }
      }
      addRowsBeyond(ky - rows);
      r += ky;
    } else if (superPhase == 2) {
      // Whole rows but fractional columns: the scalar addRow path fills float slots.
      addWholeRows(r, ky);
    } else if (i == 0) {
      // The first row takes ky whole rows and fy0 of the next one; r is left on that partial row
      // so the next destination row takes its remaining 1 - fy0.
      addWholeRows(r, ky);
      addRow(r, fy0, false);
      fPrev = fy0;
    } else {
      // w0 is what is left of row r, t the height still needed, n the whole rows after r and f the
      // share of the row after those. With yScale 2.5, ky 2 and WholeCount giving the whole part,
      // row 0 takes rows 0 and 1 plus 0.5 of row 2. Row 1 then takes 0.5 of row 2, t = 2.0, and
      // rows 3 and 4, with f near 0 and skipped. Row 2 takes all of row 5 with w0 = 1, then t =
      // 1.5 gives row 6 and 0.5 of row 7.
      const double w0 = 1.0 - fPrev;
      const double t = yScale - w0;
      const auto n = WholeCount(t + kSuperTolerance);
      const double f = t - static_cast<double>(n);
      // A share not above the tolerance is skipped, but r still advances past that row.
      if (w0 > kSuperTolerance) addRow(r, w0, false);
      ++r;
      addWholeRows(r, n);
      if (f > kSuperTolerance) addRow(r, f, false);
      fPrev = f;
    }

    // Horizontal pass, in place: column j reads no slot below j.
    double sums[4];
    // Whole columns: destination column j sums source columns j*kx to j*kx + kx - 1, counting
    // those past the span as copies of the last column.
    if (superPhase <= 1) {
      for (std::int32_t j = 0; j < dstWidth; ++j) {
        const std::int64_t first = j * kx;
        const std::int64_t inside = std::clamp<std::int64_t>(srcSpan - first, 0, kx);
        for (int c = 0; c < C; ++c) {
          if constexpr (std::is_same_v<Slot, std::uint32_t>) {
            std::uint32_t sum = 0;
            for (std::int64_t p = first; p < first + inside; ++p) sum += buffer[p * P + c];
            // This adds kx - inside extra copies of the last column for a footprint past the span;
            // it adds nothing when the footprint fits.
            sum += static_cast<std::uint32_t>(kx - inside) * buffer[(srcSpan - 1) * P + c];
            buffer[j * P + c] = sum;
          } else {
            sums[c] = addSlots(0.0, first, kx, c);
          }
        }
        if constexpr (!std::is_same_v<Slot, std::uint32_t>)
          for (int c = 0; c < C; ++c) buffer[j * P + c] = static_cast<Slot>(sums[c]);
      }
    } else {
      // s is the source column that is only partly used, and xPrev is the share of it the previous
      // destination column took.
      std::int64_t s = kx;
      double xPrev = fx0;
      for (std::int32_t j = 0; j < dstWidth; ++j) {
        if (j == 0) {
          for (int c = 0; c < C; ++c) {
            // Column 0 takes kx whole columns plus fx0 of column kx.
            sums[c] = addSlots(0.0, 0, kx, c) + fx0 * slot(kx, c);
          }
        } else {
          // This is the same walk as for fractional rows: the rest of column s, then n whole
          // columns, then f of the one after; s moves on to that last, partly used column.
          const double w0 = 1.0 - xPrev;
          const double t = xScale - w0;
          const auto n = WholeCount(t + kSuperTolerance);
          const double f = t - static_cast<double>(n);
          for (int c = 0; c < C; ++c) {
            double acc = w0 > kSuperTolerance ? w0 * slot(s, c) : 0.0;
            acc = addSlots(acc, s + 1, n, c);
            if (f > kSuperTolerance) acc += f * slot(s + n + 1, c);
            sums[c] = acc;
          }
          s += n + 1;
          xPrev = f;
        }
        // Sums are rounded to single precision before they are stored.
        for (int c = 0; c < C; ++c) buffer[j * P + c] = static_cast<Slot>(static_cast<float>(sums[c]));
      }
    }

    // Output.
    T* out = reinterpret_cast<T*>(d);
    for (std::int32_t j = 0; j < dstWidth; ++j)
      for (int c = 0; c < C; ++c) {
        // superNorm scales the area sum; for integer samples 0.5 is added before TruncSaturated.
        const double value = static_cast<double>(buffer[j * P + c]);
        if constexpr (std::is_same_v<T, float>) {
          out[j * P + c] = static_cast<float>(value * superNorm);
        } else {
          // The low bits of the truncated value, as the sample type holds them.
          out[j * P + c] = static_cast<T>(static_cast<std::uint32_t>(TruncSaturated(value * superNorm + 0.5)));
        }
      }
  }
}

// One function per sample type and layout. The buffer holds the destination row too, so a scale
// below 1 (factors given as source pixels per destination pixel) stays inside it; a buffer that
// cannot be had writes nothing.
template <class V, typename T>
std::int32_t ResizeSuperShaped(const void* pSrc, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                               std::int32_t srcSpan, std::int32_t srcRows, std::int32_t dstWidth,
                               std::int32_t dstHeight, double xScale, double yScale, double superNorm,
                               SuperShape shape, std::int32_t superPhase) {
  // A superPhase outside 0 to 3 returns success with nothing written.
  if (superPhase < 0 || superPhase > 3) return kResizeOk;
  const std::int64_t elements = static_cast<std::int64_t>(std::max(srcSpan, dstWidth)) * shape.stride;
  // The buffer's byte count has to fit the 32-bit sizes the allocators take.
  if (elements * 4 > INT32_MAX) return kResizeNoMemory;
  const auto* src = static_cast<const unsigned char*>(pSrc);
  auto* dst = static_cast<unsigned char*>(pDst);
  using B = Buffers<V>;
  if constexpr (!std::is_same_v<T, float>) {
    if (superPhase == 0) {
      // Whole scales of integer samples sum exactly into 32-bit unsigned slots; every other case
      // uses float slots.
      auto* buffer = reinterpret_cast<std::uint32_t*>(B::Malloc_8u(static_cast<std::int32_t>(elements * 4)));
      if (buffer == nullptr) return kResizeNoMemory;
      SuperRows<V, T>(src, dst, srcStep, dstStep, srcSpan, srcRows, dstWidth, dstHeight, xScale, yScale, superNorm,
                      shape, superPhase, buffer);
      B::Free(buffer);
      return kResizeOk;
    }
  }
  // For 32f samples at phase 0 the buffer is requested in bytes, elements * 4; otherwise it is
  // requested as a count of floats.
  float* buffer = superPhase == 0 ? reinterpret_cast<float*>(B::Malloc_8u(static_cast<std::int32_t>(elements * 4)))
                                  : B::Malloc_32f(static_cast<std::int32_t>(elements));
  if (buffer == nullptr) return kResizeNoMemory;
  SuperRows<V, T>(src, dst, srcStep, dstStep, srcSpan, srcRows, dstWidth, dstHeight, xScale, yScale, superNorm, shape,
                  superPhase, buffer);
  B::Free(buffer);
  return kResizeOk;
}

template <class V, typename T, int Channels>
std::int32_t ResizeSuper(const void* pSrc, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                         std::int32_t srcSpan, std::int32_t srcRows, std::int32_t dstWidth, std::int32_t dstHeight,
                         double xScale, double yScale, double superNorm, std::int32_t superPhase) {
  // Stride and channels are both Channels.
  return ResizeSuperShaped<V, T>(pSrc, pDst, srcStep, dstStep, srcSpan, srcRows, dstWidth, dstHeight, xScale, yScale,
                                 superNorm, {Channels, Channels}, superPhase);
}

template <class V, typename T>
std::int32_t ResizeSuper_Cn(const void* pSrc, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                            std::int32_t srcSpan, std::int32_t srcRows, std::int32_t dstWidth, std::int32_t dstHeight,
                            double xScale, double yScale, double superNorm, std::int32_t pixelSize,
                            std::int32_t superPhase) {
  // Three channels are summed and written, with pixelSize samples from one pixel to the next.
  return ResizeSuperShaped<V, T>(pSrc, pDst, srcStep, dstStep, srcSpan, srcRows, dstWidth, dstHeight, xScale, yScale,
                                 superNorm, {pixelSize, 3}, superPhase);
}

}  // namespace tavix::resize::sse2core
