#include "resize/fast_nearest_c3.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "resize/fast_path_level.h"
#include "resize/fast_stream_row.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tavix::resize {

#if defined(__x86_64__) || defined(__i386__)
namespace {

constexpr std::int32_t kPiece = 16;

// The row split into 16-byte pieces, the last one moved back to end with the row; per piece the
// source window it loads and the shuffle that picks its bytes. The same columns serve every row, so
// the plan is made once per call.
struct ShufflePlan {
  std::int32_t pieces = 0;
  std::int32_t lastStart = 0;  // destination byte where the last piece starts
  std::unique_ptr<std::int32_t[]> window;
  std::unique_ptr<std::uint8_t[]> shuffle;  // kPiece bytes per piece
};

// False when a piece needs source bytes further apart than a window holds, or the row reads fewer
// than a window's bytes: loads stay between the first and the last byte the scalar gather reads.
bool MakePlan(ShufflePlan& plan, std::int32_t dstWidth, const std::int32_t* colOffset) {
  const std::int64_t rowBytes = 3 * static_cast<std::int64_t>(dstWidth);
  if (rowBytes < kPiece || rowBytes > INT32_MAX) return false;
  const auto [lowest, highest] = std::minmax_element(colOffset, colOffset + dstWidth);
  if (*lowest < 0 || static_cast<std::int64_t>(*highest) + 3 - *lowest < kPiece) return false;
  const std::int32_t lastWindow = *highest + 3 - kPiece;
  plan.pieces = static_cast<std::int32_t>((rowBytes + kPiece - 1) / kPiece);
  plan.lastStart = static_cast<std::int32_t>(rowBytes) - kPiece;
  plan.window.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(plan.pieces)]);
  plan.shuffle.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(plan.pieces) * kPiece]);
  if (!plan.window || !plan.shuffle) return false;
  for (std::int32_t k = 0; k < plan.pieces; ++k) {
    const std::int32_t start = std::min(k * kPiece, plan.lastStart);
    std::int32_t source[kPiece];
    for (std::int32_t q = 0; q < kPiece; ++q) {
      const std::int32_t byte = start + q;
      source[q] = colOffset[byte / 3] + byte % 3;
    }
    const auto [low, high] = std::minmax_element(source, source + kPiece);
    if (*high - *low >= kPiece) return false;
    const std::int32_t window = std::min(*low, lastWindow);
    plan.window[k] = window;
    for (std::int32_t q = 0; q < kPiece; ++q)
      plan.shuffle[k * kPiece + q] = static_cast<std::uint8_t>(source[q] - window);
  }
  return true;
}

[[gnu::target("ssse3")]] inline void GatherPiece(const std::uint8_t* src, std::uint8_t* out, std::int32_t window,
                                                 const std::uint8_t* shuffle) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window));
  const __m128i picks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, picks));
}

[[gnu::target("ssse3")]] void GatherRowSsse3(const std::uint8_t* src, std::uint8_t* out, const ShufflePlan& plan) {
  const std::int32_t* window = plan.window.get();
  const std::uint8_t* shuffle = plan.shuffle.get();
  const std::int32_t last = plan.pieces - 1;
  for (std::int32_t k = 0; k < last; ++k) GatherPiece(src, out + k * kPiece, window[k], shuffle + k * kPiece);
  GatherPiece(src, out + plan.lastStart, window[last], shuffle + last * kPiece);
}

// Two pieces a step: each 128-bit half shuffles its own window.
[[gnu::target("avx2")]] void GatherRowAvx2(const std::uint8_t* src, std::uint8_t* out, const ShufflePlan& plan) {
  const std::int32_t* window = plan.window.get();
  const std::uint8_t* shuffle = plan.shuffle.get();
  const std::int32_t last = plan.pieces - 1;
  std::int32_t k = 0;
  for (; k + 2 <= last; k += 2) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window[k]));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window[k + 1]));
    const __m256i bytes = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
    const __m256i picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffle + k * kPiece));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k * kPiece), _mm256_shuffle_epi8(bytes, picks));
  }
  for (; k < last; ++k) GatherPiece(src, out + k * kPiece, window[k], shuffle + k * kPiece);
  GatherPiece(src, out + plan.lastStart, window[last], shuffle + last * kPiece);
}

using GatherRow = void (*)(const std::uint8_t*, std::uint8_t*, const ShufflePlan&);

// Each new source row is gathered once into a row that stays in the cache, then streamed to every
// destination row that repeats it.
[[gnu::target("sse2")]] bool StreamRows(const std::uint8_t* roi, std::uint8_t* out, std::int32_t dstStep,
                                        std::int32_t dstHeight, const std::int32_t* rowOffset, const ShufflePlan& plan,
                                        GatherRow gather) {
  const auto rowBytes = static_cast<std::size_t>(plan.lastStart) + kPiece;
  std::unique_ptr<std::uint8_t[]> row(new (std::nothrow) std::uint8_t[rowBytes]);
  if (!row) return false;
  for (std::int32_t i = 0; i < dstHeight; ++i, out += dstStep) {
    if (i == 0 || rowOffset[i] != rowOffset[i - 1]) gather(roi + rowOffset[i], row.get(), plan);
    StreamRow(out, row.get(), rowBytes);
  }
  FinishStreamedRows();
  return true;
}

}  // namespace

bool FastNearestRowsC3_8u(const void* pRoi, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                          std::int32_t dstHeight, const std::int32_t* rowOffset, const std::int32_t* colOffset) {
  const FastPathLevel level = ActiveFastPathLevel();
  if (level == FastPathLevel::kScalar) return false;
  ShufflePlan plan;
  if (!MakePlan(plan, dstWidth, colOffset)) return false;
  const GatherRow gather = level == FastPathLevel::kAvx2 ? GatherRowAvx2 : GatherRowSsse3;
  const auto* roi = static_cast<const std::uint8_t*>(pRoi);
  auto* out = static_cast<std::uint8_t*>(pDst);
  const auto rowBytes = static_cast<std::size_t>(dstWidth) * 3;
  // Rows that overlap are written one after the other, as the scalar gather writes them.
  if (dstStep < 0 || static_cast<std::size_t>(dstStep) < rowBytes) {
    for (std::int32_t i = 0; i < dstHeight; ++i, out += dstStep) gather(roi + rowOffset[i], out, plan);
    return true;
  }
  // An enlarged picture repeats source rows: each is gathered once, its repeats are copies.
  if (static_cast<std::int64_t>(dstStep) * dstHeight >= kStreamedBytes)
    return StreamRows(roi, out, dstStep, dstHeight, rowOffset, plan, gather);
  for (std::int32_t i = 0; i < dstHeight; ++i, out += dstStep) {
    if (i > 0 && rowOffset[i] == rowOffset[i - 1])
      std::memcpy(out, out - dstStep, rowBytes);
    else
      gather(roi + rowOffset[i], out, plan);
  }
  return true;
}

#else

bool FastNearestRowsC3_8u(const void*, void*, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*,
                          const std::int32_t*) {
  return false;
}

#endif

}  // namespace tavix::resize
