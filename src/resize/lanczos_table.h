#pragma once

#include <cstdint>

inline constexpr int kLanczosTableSize = 301;

// Three-lobe Lanczos window sampled every hundredth from 0 to 3.
extern const float LanczosTable[kLanczosTableSize];

// Six tap weights (source rows or columns r - 2 .. r + 3) per fraction, into 6 x count floats.
void BuildLanczosTaps(const float* fractions, std::int32_t count, float* taps);
