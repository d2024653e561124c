/*
 * Checks LinearBlendBytes_8u and LinearBlendBytesPair_8u, which blend two byte rows with a 14-bit
 * weight, on every pair of byte values at once. The expected value is the two-pass result on
 * identity columns, so the single-row functions must equal a horizontal pass followed by the
 * vertical blend.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "resize/linear_rows.h"

namespace tavix::resize::test {
namespace {

// Every pair of 8-bit samples, upper sample in the low byte: 65536 columns.
struct AllPairs {
  std::vector<std::uint8_t> upper;
  std::vector<std::uint8_t> lower;
  // Column i holds upper i mod 256 and lower i / 256, so each of the 65536 combinations appears
  // exactly once.
  AllPairs() : upper(65536), lower(65536) {
    for (int i = 0; i < 65536; ++i) {
      upper[i] = static_cast<std::uint8_t>(i);
      lower[i] = static_cast<std::uint8_t>(i >> 8);
    }
  }
};

// The two passes written out: horizontal value sample x 64 on identity columns, then the row blend.
int TwoPassBlend(int upper, int lower, int weight) {
  // An unblended horizontal value is sample x 64, and 524288 rounds the 20-bit shift.
  return (upper * 64 * (16384 - weight) + lower * 64 * weight + 524288) >> 20;
}

std::vector<int> Weights() {
  // The list holds the ends 0 and 16384, the midpoint, values next to these and to 12288 and
  // 16352, and every 127th weight from 5.
  std::vector<int> w = {0, 1, 2, 32, 33, 4095, 8191, 8192, 8193, 12288, 16351, 16352, 16382, 16383, 16384};
  for (int f = 5; f < 16384; f += 127) w.push_back(f);
  return w;
}

// Full rows and a count that leaves a tail after the unrolled blocks.
constexpr std::int32_t kCounts[] = {65536, 65536 - 13};

TEST(LinearRows, BytesBlendEqualsTheTwoPassesForEverySamplePair) {
  const AllPairs rows;
  std::vector<std::uint8_t> out(65536);
  for (const std::int32_t count : kCounts)
    for (const int f : Weights()) {
      // 0xA5 fills the row so that any write past count shows up in the tail check.
      std::fill(out.begin(), out.end(), 0xA5);
      LinearBlendBytes_8u(out.data(), count, static_cast<std::uint16_t>(f), rows.upper.data(), rows.lower.data());
      for (std::int32_t i = 0; i < count; ++i)
        ASSERT_EQ(out[i], TwoPassBlend(rows.upper[i], rows.lower[i], f)) << "weight " << f << " column " << i;
      for (std::int32_t i = count; i < 65536; ++i) ASSERT_EQ(out[i], 0xA5) << "weight " << f << " column " << i;
    }
}

TEST(LinearRows, PairBlendEqualsTwoSingleBlends) {
  const AllPairs rows;
  std::vector<std::uint8_t> out0(65536);
  std::vector<std::uint8_t> out1(65536);
  const std::vector<int> weights = Weights();
  for (const std::int32_t count : kCounts)
    for (std::size_t k = 0; k + 1 < weights.size(); ++k) {
      const int f0 = weights[k];
      // f1 walks the list from the other end, so one call pairs small weights with large ones.
      const int f1 = weights[weights.size() - 1 - k];
      LinearBlendBytesPair_8u(out0.data(), out1.data(), count, static_cast<std::uint16_t>(f0),
                              static_cast<std::uint16_t>(f1), rows.upper.data(), rows.lower.data());
      for (std::int32_t i = 0; i < count; ++i) {
        ASSERT_EQ(out0[i], TwoPassBlend(rows.upper[i], rows.lower[i], f0)) << "weight " << f0 << " column " << i;
        ASSERT_EQ(out1[i], TwoPassBlend(rows.upper[i], rows.lower[i], f1)) << "weight " << f1 << " column " << i;
      }
    }
}

}  // namespace
}  // namespace tavix::resize::test
