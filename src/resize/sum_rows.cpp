/*
 * Implements the whole-scale row summers with one template per channel count. Each template walks
 * rowCount rows and adds every source sample into the accumulator element at the same sample
 * index, so the source and the accumulator share one layout. Integer samples go into 32-bit
 * unsigned sums and float samples into float sums.
 */
#include "resize/sum_rows.h"

#include <cstddef>
#include <type_traits>

namespace {

// stride is in samples and indexes both the source row and the accumulator; with C 3 and stride 4,
// pixel 2's samples sit at 8, 9 and 10, and sample 11 is never read or changed.
template <int C, typename Sample, typename Acc>
void SumRows(const Sample* firstRow, std::int32_t srcStep, std::int32_t pixelCount, std::int32_t rowCount, Acc* acc,
             std::ptrdiff_t stride) {
  // Row starts move in bytes, srcStep at a time, and only then are read as Sample.
  const auto* row = reinterpret_cast<const unsigned char*>(firstRow);
  for (std::int32_t r = 0; r < rowCount; ++r, row += srcStep) {
    const Sample* s = reinterpret_cast<const Sample*>(row);
    for (std::int32_t i = 0; i < pixelCount; ++i)
      for (int c = 0; c < C; ++c) {
        const std::ptrdiff_t e = i * stride + c;
        if constexpr (std::is_floating_point_v<Acc>) {
          // Each float addition is done in double and rounded back to float once per row, so
          // adding 1e-8 to 1.0f still gives 1.0f.
          acc[e] = static_cast<float>(static_cast<double>(acc[e]) + s[e]);
        } else {
          acc[e] += s[e];
        }
      }
  }
}

}  // namespace

void SumRowsC1_8u(const std::uint8_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                  std::int32_t rowCount, std::uint32_t* accumulator) {
  SumRows<1>(firstRow, srcStep, pixelCount, rowCount, accumulator, 1);
}
// Only the three-channel summers take a pixel stride; the one-channel and four-channel summers fix
// it at 1 and 4.
void SumRowsC3_8u(const std::uint8_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                  std::int32_t rowCount, std::uint32_t* accumulator, std::int32_t pixelStride) {
  SumRows<3>(firstRow, srcStep, pixelCount, rowCount, accumulator, pixelStride);
}
void SumRowsC4_8u(const std::uint8_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                  std::int32_t rowCount, std::uint32_t* accumulator) {
  SumRows<4>(firstRow, srcStep, pixelCount, rowCount, accumulator, 4);
}
void SumRowsC1_16u(const std::uint16_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                   std::int32_t rowCount, std::uint32_t* accumulator) {
  SumRows<1>(firstRow, srcStep, pixelCount, rowCount, accumulator, 1);
}
void SumRowsC3_16u(const std::uint16_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                   std::int32_t rowCount, std::uint32_t* accumulator, std::int32_t pixelStride) {
  SumRows<3>(firstRow, srcStep, pixelCount, rowCount, accumulator, pixelStride);
}
void SumRowsC4_16u(const std::uint16_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                   std::int32_t rowCount, std::uint32_t* accumulator) {
  SumRows<4>(firstRow, srcStep, pixelCount, rowCount, accumulator, 4);
}
void SumRowsC1_32f(const float* firstRow, std::int32_t srcStep, std::int32_t pixelCount, std::int32_t rowCount,
                   float* accumulator) {
  SumRows<1>(firstRow, srcStep, pixelCount, rowCount, accumulator, 1);
}
void SumRowsC3_32f(const float* firstRow, std::int32_t srcStep, std::int32_t pixelCount, std::int32_t rowCount,
                   float* accumulator, std::int32_t pixelStride) {
  SumRows<3>(firstRow, srcStep, pixelCount, rowCount, accumulator, pixelStride);
}
void SumRowsC4_32f(const float* firstRow, std::int32_t srcStep, std::int32_t pixelCount, std::int32_t rowCount,
                   float* accumulator) {
  SumRows<4>(firstRow, srcStep, pixelCount, rowCount, accumulator, 4);
}
