#pragma once

#include <cstdint>

// Whole-row summers of the SSE-class super-sampling: add rows consecutive source rows (srcStep bytes
// apart), n pixels each, into the accumulators. Integer members add modulo 2^32, float members with
// one single-precision rounding per addition, so the sums equal the generic SumRows* exactly. MMX and
// SSE carry the single-channel and four-channel 16u and 32f rows when they are long enough and the
// runs do not overlap; the C3 members take every stride-th pixel's first three samples.
namespace tavix::resize::sse {

void AccumulateRowsC1_8u(const std::uint8_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                         std::uint32_t* acc);
void AccumulateRowsC1_16u(const std::uint16_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                          std::uint32_t* acc);
void AccumulateRowsC1_32f(const float* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows, float* acc);
void AccumulateRowsC3_8u(const std::uint8_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                         std::uint32_t* acc, std::int32_t stride);
void AccumulateRowsC3_16u(const std::uint16_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                          std::uint32_t* acc, std::int32_t stride);
void AccumulateRowsC3_32f(const float* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows, float* acc,
                          std::int32_t stride);
void AccumulateRowsC4_8u(const std::uint8_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                         std::uint32_t* acc);
void AccumulateRowsC4_16u(const std::uint16_t* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows,
                          std::uint32_t* acc);
void AccumulateRowsC4_32f(const float* src, std::int32_t srcStep, std::int32_t n, std::int32_t rows, float* acc);

}  // namespace tavix::resize::sse
