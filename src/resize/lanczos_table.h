#pragma once

#include <cstdint>

inline constexpr int kLanczosTableSize = 304;

// Three-lobe Lanczos window sampled every hundredth from 0 to 3 (entries 0 to 300), then three zeros;
// every variant's weight builder reads it.
extern const float LanczosTable[kLanczosTableSize];

// Six tap weights (source rows or columns r - 2 .. r + 3) per fraction, into 6 x count floats.
void BuildLanczosTaps(const float* fractions, std::int32_t count, float* taps);
