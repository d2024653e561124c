/*
 * Copies finished rows to the destination. On x86 the bytes up to the next 64-byte boundary and
 * the leftover tail go through memcpy. Each whole 64-byte line in between is written as four
 * 16-byte streaming stores, and FinishStreamedRows fences them. Other targets use plain memcpy and
 * an empty finish.
 */
#include "resize/fast_stream_row.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tavix::resize {

#if defined(__x86_64__) || defined(__i386__)

namespace {
constexpr std::uintptr_t kLine = 64;
}  // namespace

[[gnu::target("sse2")]] void StreamRow(std::uint8_t* out, const std::uint8_t* row, std::size_t bytes) {
  // Example: an out address that is 40 modulo 64 gives a head of (64 - 40) % 64 = 24 bytes, and an
  // aligned out gives 0. The min with bytes means a short row is copied wholly here.
  const std::size_t head = std::min<std::size_t>((kLine - reinterpret_cast<std::uintptr_t>(out) % kLine) % kLine, bytes);
  std::memcpy(out, row, head);
  std::size_t i = head;
  for (; i + kLine <= bytes; i += kLine)
    for (std::size_t q = 0; q < kLine; q += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + q),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + q)));
  std::memcpy(out + i, row + i, bytes - i);
}

[[gnu::target("sse2")]] void FinishStreamedRows() { _mm_sfence(); }

#else

void StreamRow(std::uint8_t* out, const std::uint8_t* row, std::size_t bytes) { std::memcpy(out, row, bytes); }

void FinishStreamedRows() {}

#endif

}  // namespace tavix::resize
