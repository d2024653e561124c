#pragma once

#include <cstdint>

// Whole-scale row summers of super-sampling: add rowCount consecutive source rows (srcStep bytes
// apart), pixelCount pixels each, into the accumulator with weight 1. The three-channel summers add
// three samples per pixel, source and accumulator pixels pixelStride samples apart.

void SumRowsC1_8u(const std::uint8_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                  std::int32_t rowCount, std::uint32_t* accumulator);
void SumRowsC3_8u(const std::uint8_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                  std::int32_t rowCount, std::uint32_t* accumulator, std::int32_t pixelStride);
void SumRowsC4_8u(const std::uint8_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                  std::int32_t rowCount, std::uint32_t* accumulator);
void SumRowsC1_16u(const std::uint16_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                   std::int32_t rowCount, std::uint32_t* accumulator);
void SumRowsC3_16u(const std::uint16_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                   std::int32_t rowCount, std::uint32_t* accumulator, std::int32_t pixelStride);
void SumRowsC4_16u(const std::uint16_t* firstRow, std::int32_t srcStep, std::int32_t pixelCount,
                   std::int32_t rowCount, std::uint32_t* accumulator);
void SumRowsC1_32f(const float* firstRow, std::int32_t srcStep, std::int32_t pixelCount, std::int32_t rowCount,
                   float* accumulator);
void SumRowsC3_32f(const float* firstRow, std::int32_t srcStep, std::int32_t pixelCount, std::int32_t rowCount,
                   float* accumulator, std::int32_t pixelStride);
void SumRowsC4_32f(const float* firstRow, std::int32_t srcStep, std::int32_t pixelCount, std::int32_t rowCount,
                   float* accumulator);
