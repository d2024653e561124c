#pragma once

// Small pieces every family of the SSE2-class core uses: the variant's aligned buffers, unaligned
// scalar loads and stores, and the conversions the scalar remainders make.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "resize/aligned_alloc.h"
#include "resize/real_convert.h"

namespace tavix::resize::sse2core {

// The variant's aligned buffers: 32-byte aligned, with the block pointer stored before the start,
// the same layout as the generic variant's, whose allocator they use.
template <class V>
struct Buffers {
  static std::int32_t* Malloc_32s(std::int32_t n) { return AlignedAlloc32s(n); }
  static float* Malloc_32f(std::int32_t n) { return AlignedAlloc32f(n); }
  static std::int16_t* Malloc_16s(std::int32_t n) { return reinterpret_cast<std::int16_t*>(AlignedAlloc16u(n)); }
  static std::uint8_t* Malloc_8u(std::int32_t n) { return AlignedAlloc8u(n); }
  static void Free(void* p) { AlignedFree(p); }
};

template <typename T>
inline T LoadAs(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
inline void StoreAs(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Two floats from any address into the low half, the high half zero.
inline __m128 LoadTwoFloats(const float* p) {
  return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// The scalar remainders' conversion: widened to double, 1e-7 added, truncated toward zero, then
// limited to the sample range.
inline std::int32_t NudgedClamp(double v, std::int32_t high) { return ClampInt(NudgedTrunc(v), 0, high); }

// Four 32-bit lanes holding 0..65535 narrowed to unsigned 16 bits (SSE2 has only the signed pack).
inline __m128i PackU32ToU16(__m128i lo, __m128i hi) {
  const __m128i bias = _mm_set1_epi32(32768);
  const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(lo, bias), _mm_sub_epi32(hi, bias));
  return _mm_add_epi16(packed, _mm_set1_epi16(-32768));
}

// Full unsigned 16 x 16 products of the low four lanes, as 32-bit lanes.
inline __m128i MulU16Lo(__m128i a, __m128i b) { return _mm_unpacklo_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epu16(a, b)); }
inline __m128i MulU16Hi(__m128i a, __m128i b) { return _mm_unpackhi_epi16(_mm_mullo_epi16(a, b), _mm_mulhi_epu16(a, b)); }

}  // namespace tavix::resize::sse2core
