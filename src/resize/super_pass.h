#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "resize/aligned_alloc.h"
#include "resize/real_convert.h"
#include "resize/resize_types.h"

// The super-sampling row pass every variant shares: windows, weights, carries, the edge rules and the
// output conversion. A variant plugs in the summers that add runs of whole source rows (its own
// arithmetic) by instantiating SuperPass with them.
namespace tavix::resize {

// Counts and cursors past the region only select its last row or column, so they are held below a
// cap that keeps every sum of them inside 64 bits.
inline constexpr std::int64_t kCountCap = std::int64_t{1} << 61;

inline std::int64_t WholeCount(double value) {
  const double whole = std::floor(value);
  if (!(whole < static_cast<double>(kCountCap))) return kCountCap;
  return static_cast<std::int64_t>(whole);
}

inline std::int64_t Advance(std::int64_t cursor, std::int64_t by) {
  return std::min(cursor + std::max<std::int64_t>(by, 0), kCountCap);
}

template <typename Sample>
Sample ToSample(double v) {
  if constexpr (std::is_same_v<Sample, float>) {
    return static_cast<float>(v);
  } else {
    // Low bits of the truncated value, as the sample type holds them.
    return static_cast<Sample>(static_cast<std::uint32_t>(TruncSaturated(v + 0.5)));
  }
}

struct PassGeometry {
  const unsigned char* roi;
  unsigned char* dst;
  std::int32_t srcStep;
  std::int32_t dstStep;
  std::int32_t srcColumns;
  std::int32_t srcRows;
  std::int32_t dstWidth;
  std::int32_t dstHeight;
  double xScale;
  double yScale;
  double invArea;
  std::ptrdiff_t stride;  // samples between pixels, in the source, the accumulator and the destination
  std::int32_t fractionMode;
};

// How a window that follows a cut row or column starts. kGeneric: with the cut part's weight, however
// small, and the whole columns summed apart before it is added. kDropTinyLead (the SSE-class variant):
// with the cut part only when its weight is above 1e-7, the whole columns then added to it one by
// one, left to right.
enum class LeadRule { kGeneric, kDropTinyLead };

// One destination row at a time: zero the accumulator, add its source rows (vertical pass), sum its
// columns in place (horizontal pass), write. Acc is 32-bit unsigned for whole scales of integer
// samples and float otherwise; Summer adds whole rows into it.
template <typename Sample, typename Acc, int C, LeadRule Lead, typename Summer>
void RunPass(const PassGeometry& g, Acc* acc, Summer summer) {
  constexpr bool kDropTinyLead = Lead == LeadRule::kDropTinyLead;
  constexpr bool kFloatAcc = std::is_floating_point_v<Acc>;
  constexpr bool kSummerFits = kFloatAcc == std::is_floating_point_v<Sample>;
  const std::ptrdiff_t s = g.stride;
  const std::size_t elements = static_cast<std::size_t>(g.srcColumns) * static_cast<std::size_t>(s);
  const std::int64_t xWhole = WholeCount(g.xScale);
  const std::int64_t yWhole = WholeCount(g.yScale);
  const std::int64_t lastColumn = g.srcColumns - 1;
  auto row = [&](std::int64_t index) {
    return reinterpret_cast<const Sample*>(g.roi + std::min<std::int64_t>(index, g.srcRows - 1) * g.srcStep);
  };
  auto addWeighted = [&](std::int64_t index, double weight) {
    const Sample* src = row(index);
    for (std::int32_t i = 0; i < g.srcColumns; ++i)
      for (int c = 0; c < C; ++c) {
        const std::ptrdiff_t e = i * s + c;
        acc[e] = static_cast<Acc>(static_cast<double>(acc[e]) + static_cast<double>(src[e]) * weight);
      }
  };
  auto addWhole = [&](std::int64_t first, std::int64_t count) {
    if (count <= 0) return;
    const std::int64_t inside = std::clamp<std::int64_t>(g.srcRows - first, 0, count);
    if constexpr (kSummerFits) {
      if (inside > 0) summer(row(first), g.srcStep, g.srcColumns, static_cast<std::int32_t>(inside), acc);
    } else {
      for (std::int64_t r = 0; r < inside; ++r) addWeighted(first + r, 1.0);
    }
    const std::int64_t beyond = count - inside;
    if (beyond <= 0) return;
    if constexpr (kFloatAcc) {
      addWeighted(g.srcRows - 1, static_cast<double>(beyond));
    } else {
      const Sample* src = row(g.srcRows - 1);
      for (std::int32_t i = 0; i < g.srcColumns; ++i)
        for (int c = 0; c < C; ++c) acc[i * s + c] += static_cast<Acc>(beyond) * src[i * s + c];
    }
  };
  using Sum = std::conditional_t<kFloatAcc, double, Acc>;
  auto pixel = [&](std::int64_t index, int c) { return acc[std::min(index, lastColumn) * s + c]; };
  auto span = [&](std::int64_t first, std::int64_t count, int c) {
    Sum sum = 0;
    if (count <= 0) return sum;
    const std::int64_t inside = std::clamp<std::int64_t>(g.srcColumns - first, 0, count);
    for (std::int64_t i = first; i < first + inside; ++i) sum += acc[i * s + c];
    if (count > inside) sum += static_cast<Sum>(count - inside) * acc[lastColumn * s + c];
    return sum;
  };

  unsigned char* out = g.dst;
  std::int64_t cursor = 0;
  double rowCarry = g.yScale - static_cast<double>(yWhole);
  for (std::int32_t k = 0; k < g.dstHeight; ++k, out += g.dstStep) {
    std::fill(acc, acc + elements, Acc{0});
    if constexpr (kFloatAcc) {
      if ((g.fractionMode & 1) == 0) {
        addWhole(cursor, yWhole);
        cursor = Advance(cursor, yWhole);
      } else if (k == 0) {
        addWhole(cursor, yWhole);
        cursor = Advance(cursor, yWhole);
        addWeighted(cursor, rowCarry);
      } else {
        const double lead = 1.0 - rowCarry;
        const double rest = g.yScale - lead;
        const std::int64_t n = WholeCount(rest + 0.0000001);
        rowCarry = rest - static_cast<double>(n);
        if (!kDropTinyLead || lead > 0.0000001) addWeighted(cursor, lead);
        cursor = Advance(cursor, 1);
        addWhole(cursor, n);
        cursor = Advance(cursor, n);
        if (rowCarry > 0.0000001) addWeighted(cursor, rowCarry);
      }
    } else {
      addWhole(cursor, yWhole);
      cursor = Advance(cursor, yWhole);
    }

    Sum sums[C];
    if ((g.fractionMode & 2) == 0) {
      for (std::int32_t j = 0; j < g.dstWidth; ++j) {
        for (int c = 0; c < C; ++c) sums[c] = span(j * xWhole, xWhole, c);
        for (int c = 0; c < C; ++c) acc[j * s + c] = static_cast<Acc>(sums[c]);
      }
    } else if constexpr (kFloatAcc) {
      double carry = g.xScale - static_cast<double>(xWhole);
      std::int64_t column = 0;
      for (std::int32_t j = 0; j < g.dstWidth; ++j) {
        if (j == 0) {
          for (int c = 0; c < C; ++c) sums[c] = span(0, xWhole, c) + carry * pixel(xWhole, c);
          column = Advance(0, xWhole);
        } else {
          const double lead = 1.0 - carry;
          const double rest = g.xScale - lead;
          const std::int64_t n = WholeCount(rest + 0.0000001);
          carry = rest - static_cast<double>(n);
          if constexpr (kDropTinyLead) {
            for (int c = 0; c < C; ++c) sums[c] = lead > 0.0000001 ? lead * pixel(column, c) : 0.0;
            const std::int64_t inside = std::clamp<std::int64_t>(g.srcColumns - (column + 1), 0, std::max<std::int64_t>(n, 0));
            for (std::int64_t i = column + 1; i <= column + inside; ++i)
              for (int c = 0; c < C; ++c) sums[c] += acc[i * s + c];
            if (n > inside)
              for (int c = 0; c < C; ++c) sums[c] += static_cast<double>(n - inside) * acc[lastColumn * s + c];
          } else {
            for (int c = 0; c < C; ++c) sums[c] = lead * pixel(column, c) + span(column + 1, n, c);
          }
          column = Advance(column, n + 1);
          if (carry > 0.0000001)
            for (int c = 0; c < C; ++c) sums[c] += carry * pixel(column, c);
        }
        for (int c = 0; c < C; ++c) acc[j * s + c] = static_cast<Acc>(sums[c]);
      }
    }

    Sample* dstRow = reinterpret_cast<Sample*>(out);
    for (std::int32_t j = 0; j < g.dstWidth; ++j)
      for (int c = 0; c < C; ++c)
        dstRow[j * s + c] = ToSample<Sample>(static_cast<double>(acc[j * s + c]) * g.invArea);
  }
}

// Allocates the accumulator (room for the destination row too, so a scale below 1 stays inside it),
// runs the pass and frees it.
template <typename Sample, int C, LeadRule Lead = LeadRule::kGeneric, typename IntegerSummer, typename FloatSummer>
std::int32_t SuperPass(const PassGeometry& g, IntegerSummer integerSummer, FloatSummer floatSummer) {
  const std::int64_t pixels = std::max(g.srcColumns, g.dstWidth);
  const std::int64_t elements = pixels * g.stride;
  if constexpr (!std::is_floating_point_v<Sample>) {
    if (g.fractionMode == 0) {
      const std::int64_t bytes = elements * 4;
      if (bytes > INT32_MAX) return kResizeNoMemory;
      auto* acc = reinterpret_cast<std::uint32_t*>(AlignedAlloc8u(static_cast<std::int32_t>(bytes)));
      if (acc == nullptr) return kResizeNoMemory;
      RunPass<Sample, std::uint32_t, C, Lead>(g, acc, integerSummer);
      AlignedFree(acc);
      return kResizeOk;
    }
  }
  if (elements > INT32_MAX) return kResizeNoMemory;
  float* acc = AlignedAlloc32f(static_cast<std::int32_t>(elements));
  if (acc == nullptr) return kResizeNoMemory;
  RunPass<Sample, float, C, Lead>(g, acc, floatSummer);
  AlignedFree(acc);
  return kResizeOk;
}

inline PassGeometry Geometry(const void* pRoi, void* pDst, std::int32_t srcStep, std::int32_t dstStep,
                      std::int32_t srcColumns, std::int32_t srcRows, std::int32_t dstWidth, std::int32_t dstHeight,
                      double xScale, double yScale, double invArea, std::ptrdiff_t stride, std::int32_t fractionMode) {
  return {static_cast<const unsigned char*>(pRoi), static_cast<unsigned char*>(pDst), srcStep, dstStep, srcColumns,
          srcRows, dstWidth, dstHeight, xScale, yScale, invArea, stride, fractionMode};
}

// Summers with the accumulator type of their sample; the other accumulator never meets them.
template <typename Sample, typename Acc, typename Fn>
auto Summer(Fn fn) {
  return [fn](const Sample* first, std::int32_t step, std::int32_t pixels, std::int32_t rows, Acc* acc) {
    fn(first, step, pixels, rows, acc);
  };
}

template <typename Sample, typename Acc, typename Fn>
auto SummerC3(Fn fn, std::int32_t pixelStride) {
  return [fn, pixelStride](const Sample* first, std::int32_t step, std::int32_t pixels, std::int32_t rows,
                           Acc* acc) { fn(first, step, pixels, rows, acc, pixelStride); };
}

inline constexpr auto kNoSummer = [](const auto*, std::int32_t, std::int32_t, std::int32_t, auto*) {};


}  // namespace tavix::resize
