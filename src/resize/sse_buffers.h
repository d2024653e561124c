#pragma once

#include <cstdint>

#include "resize/aligned_alloc.h"

namespace tavix::resize::sse {

// The SSE-class variant's scratch blocks are the shared 32-byte aligned family (AlignedAlloc*,
// AlignedFree); these are its names for them.
inline std::int32_t* AllocAligned_32s(std::int32_t n) { return AlignedAlloc32s(n); }
inline float* AllocAligned_32f(std::int32_t n) { return AlignedAlloc32f(n); }
inline std::uint16_t* AllocAligned_16u(std::int32_t n) { return AlignedAlloc16u(n); }
inline std::uint8_t* AllocAligned_8u(std::int32_t n) { return AlignedAlloc8u(n); }
inline void FreeAligned(void* p) { AlignedFree(p); }

// Six weights per fraction for the taps at -2 .. +3, read from LanczosTable with every step rounded
// to single precision (the generic builder, BuildLanczosTaps, rounds once per weight).
void BuildLanczosWeights(const float* fractions, std::int32_t count, float* weights);

}  // namespace tavix::resize::sse
