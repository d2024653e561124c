/*
 * Zooms a row of three-byte pixels into opaque 32-bit pixels with byte shuffles, filling four
 * destination pixels from one 16-byte source window at a time. MakeOpaqueRowShuffle checks the
 * column map once and stores each group's window offset and mask. ShuffleOpaqueRow applies that
 * plan to any source row of the same width. It returns false at the scalar level or off x86, so
 * the caller gathers instead.
 */
#include "gui/opaque_row_shuffle.h"

#include <algorithm>
#include <cstddef>

#include "resize/fast_path_level.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tavix::gui {
namespace {

constexpr int kWindow = 16;
constexpr int kGroup = 4;  // destination pixels a window fills
// A mask byte with its high bit set makes the byte shuffle write zero; it fills each pixel's
// fourth byte, which the OR with 0xFF000000 then makes opaque.
constexpr std::uint8_t kZero = 0x80;

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("ssse3")]] inline void ShuffleGroup(const BYTE* from, std::uint32_t* to, int window,
                                                  const std::uint8_t* shuffle) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + window));
  const __m128i picks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle));
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_shuffle_epi8(bytes, picks), opaque));
}

[[gnu::target("ssse3")]] void ShuffleRowSsse3(const BYTE* from, const OpaqueRowShuffle& plan, std::uint32_t* to) {
  const int last = plan.groups - 1;
  for (int k = 0; k < last; ++k)
    ShuffleGroup(from, to + k * kGroup, plan.window[k], plan.shuffle.data() + k * kWindow);
  // The last group starts at lastStart rather than at its own multiple of four, so it never writes
  // past the row.
  ShuffleGroup(from, to + plan.lastStart, plan.window[last], plan.shuffle.data() + last * kWindow);
}

// Two groups a step: each 128-bit half shuffles its own window.
[[gnu::target("avx2")]] void ShuffleRowAvx2(const BYTE* from, const OpaqueRowShuffle& plan, std::uint32_t* to) {
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const int last = plan.groups - 1;
  int k = 0;
  for (; k + 2 <= last; k += 2) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + plan.window[k]));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + plan.window[k + 1]));
    const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
    const __m256i picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.shuffle.data() + k * kWindow));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k * kGroup),
                        _mm256_or_si256(_mm256_shuffle_epi8(bytes, picks), opaque));
  }
  for (; k < last; ++k) ShuffleGroup(from, to + k * kGroup, plan.window[k], plan.shuffle.data() + k * kWindow);
  ShuffleGroup(from, to + plan.lastStart, plan.window[last], plan.shuffle.data() + last * kWindow);
}
#endif

}  // namespace

bool MakeOpaqueRowShuffle(const int* columns, int width, int sourceWidth, OpaqueRowShuffle& plan) {
  const int rowBytes = sourceWidth * 3;
  // Rejects rows narrower than one group, and source rows too short to hold a full 16-byte window.
  if (width < kGroup || sourceWidth < 1 || rowBytes < kWindow || sourceWidth > (1 << 28)) return false;
  plan.groups = (width + kGroup - 1) / kGroup;
  // For example, width 10 gives three groups starting at 0, 4 and 6; the last rewrites pixels 6
  // and 7 with the same values.
  plan.lastStart = width - kGroup;
  plan.window.assign(static_cast<std::size_t>(plan.groups), 0);
  plan.shuffle.assign(static_cast<std::size_t>(plan.groups) * kWindow, kZero);
  for (int k = 0; k < plan.groups; ++k) {
    const int start = std::min(k * kGroup, plan.lastStart);
    const auto [low, high] = std::minmax_element(columns + start, columns + start + kGroup);
    // A group's source columns may lie at most four apart: 3·4+3 = 15 bytes fit a window, while
    // 3·5+3 = 18 do not.
    if (*low < 0 || *high >= sourceWidth || 3 * (*high - *low) + 3 > kWindow) return false;
    // Clamping keeps the 16-byte load inside the row at its end. The mask offsets below are taken
    // from the clamped start, so they still fall within 0 to 15.
    const int window = std::min(3 * *low, rowBytes - kWindow);
    plan.window[k] = window;
    for (int q = 0; q < kGroup; ++q)
      for (int c = 0; c < 3; ++c)
        plan.shuffle[k * kWindow + q * 4 + c] = static_cast<std::uint8_t>(3 * columns[start + q] + c - window);
  }
  return true;
}

bool ShuffleOpaqueRow(const BYTE* from, const OpaqueRowShuffle& plan, std::uint32_t* to) {
#if defined(__x86_64__) || defined(__i386__)
  switch (resize::ActiveFastPathLevel()) {
    case resize::FastPathLevel::kAvx2:
      ShuffleRowAvx2(from, plan, to);
      return true;
    case resize::FastPathLevel::kScalar:
      return false;
    default:
      ShuffleRowSsse3(from, plan, to);
      return true;
  }
#else
  (void)from;
  (void)plan;
  (void)to;
  return false;
#endif
}

}  // namespace tavix::gui
