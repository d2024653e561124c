#pragma once

#include <cstdint>

namespace tavix::resize {

// Vector forms of the 8-bit blend of two source rows on identity columns (linear_rows.cpp): each
// byte becomes (64 a + 32 + hi16(128 (b - a) x twiceWeight)) >> 6, a from `upper`, b from `lower`.
// They form the leading bytes of the row with the processor's widest supported vectors and return
// how many they formed (0 at the scalar level); the caller forms the rest. Rows must not overlap.
std::int32_t FastMixRun(std::uint8_t* dst, std::int32_t count, std::int16_t twiceWeight, const std::uint8_t* upper,
                        const std::uint8_t* lower);

// Two destination rows between the same pair of source rows.
std::int32_t FastMixRunPair(std::uint8_t* dst0, std::uint8_t* dst1, std::int32_t count, std::int16_t twiceWeight0,
                            std::int16_t twiceWeight1, const std::uint8_t* upper, const std::uint8_t* lower);

}  // namespace tavix::resize
