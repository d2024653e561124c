/*
 * Tests how resizing handles scratch memory. The aligned allocators must return 32-byte aligned
 * blocks, and null for counts below one. A counting heap is installed through SetResizeHeap and
 * refuses each allocation request in turn; every such failure must give kResizeNoMemory, release
 * every block it took and leave the destination unchanged. Engine calls whose row buffers or
 * offsets exceed 32 bits must fail with kResizeNoMemory or kResizeBadSize.
 */
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "resize/aligned_alloc.h"
#include "resize_test_support.h"

namespace tavix::resize::test {
namespace {

TEST(AlignedAlloc, PayloadsAreAlignedAndCountsBelowOneGiveNull) {
  for (std::int32_t n : {1, 3, 31, 32, 33, 1000}) {
    void* blocks[] = {AlignedAlloc8u(n), AlignedAlloc16u(n), AlignedAlloc32s(n), AlignedAlloc32f(n)};
    for (void* b : blocks) {
      ASSERT_NE(b, nullptr);
      // Every element type and count, including 1 and 33, must give an address that is a multiple
      // of 32.
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 32, 0u);
      AlignedFree(b);
    }
  }
  for (std::int32_t n : {0, -1, INT32_MIN}) {
    EXPECT_EQ(AlignedAlloc8u(n), nullptr);
    EXPECT_EQ(AlignedAlloc16u(n), nullptr);
    EXPECT_EQ(AlignedAlloc32s(n), nullptr);
    EXPECT_EQ(AlignedAlloc32f(n), nullptr);
  }
  // Freeing null must return without fault.
  AlignedFree(nullptr);
}

// A heap that counts live blocks and refuses the request with a given number.
int g_live = 0;
int g_requests = 0;
// Because g_requests counts up from zero, -1 never matches a request index, so no request is
// refused.
int g_refuse = -1;

void* CountingAllocate(std::size_t bytes) {
  // The post-increment compares the zero-based index of the current request: with g_refuse = 2 the
  // third request gets null. A refused request is never counted as live.
  if (g_requests++ == g_refuse) return nullptr;
  ++g_live;
  return std::malloc(bytes);
}

void CountingRelease(void* block) {
  --g_live;
  std::free(block);
}

class ScratchFailure : public ::testing::Test {
 protected:
  // The heap that was active before is kept and reinstalled in TearDown, so later tests run on the
  // usual heap.
  void SetUp() override { previous_ = SetResizeHeap({CountingAllocate, CountingRelease}); }
  void TearDown() override { SetResizeHeap(previous_); }
  ResizeHeap previous_{};
};

TEST_F(ScratchFailure, EveryFailedRequestGivesNoMemoryAndFreesAll) {
  const Picture src = PatternPicture(9, 8);
  for (std::int32_t kind : {kInterNearest, kInterLinear, kInterCubic, kInterLanczos, kInterSuper}) {
    // Super-sampling is run with a reduction factor of 0.6; the other kinds enlarge by 1.5.
    const double factor = kind == kInterSuper ? 0.6 : 1.5;
    g_refuse = -1;
    g_requests = 0;
    Picture dst(14, 12, 0x33);
    ASSERT_EQ(ResizeWhole(src, dst, factor, factor, kind), kResizeOk);
    // The successful run counts its requests; the loop then refuses each index in turn. With
    // needed = 3 there are three failing runs, refusing requests 0, 1 and 2.
    const int needed = g_requests;
    ASSERT_GT(needed, 0);
    EXPECT_EQ(g_live, 0);
    for (int refuse = 0; refuse < needed; ++refuse) {
      g_refuse = refuse;
      g_requests = 0;
      Picture untouched(14, 12, 0x33);
      EXPECT_EQ(ResizeWhole(src, untouched, factor, factor, kind), kResizeNoMemory) << kind << " " << refuse;
      EXPECT_EQ(g_live, 0) << kind << " " << refuse;
      // The fill must survive, so a failed allocation stops the resize before it writes any pixel.
      for (auto b : untouched.bytes) ASSERT_EQ(b, 0x33);
    }
  }
}

TEST(ScratchLimits, RowBuffersBeyondThirtyTwoBitCountsGiveNoMemory) {
  Image<float> src(4, 4, 4, 1.0f);
  Image<float> dst(1, 1, 4);
  // 4 x dstWidth + 16 floats per row no longer fits a 32-bit count.
  EXPECT_EQ(ResizeEngine(src.samples.data(), 4, 4, 64, 0, 0, 4, 4, dst.samples.data(), 16, 600000000, 1, 2.0e8, 1.0,
                         0.0, 0.0, 4, 4, kSample32f, 0, kInterLinear, 1),
            kResizeNoMemory);
}

TEST(ScratchLimits, OffsetsBeyondThirtyTwoBitsAreABadSize) {
  std::uint8_t pixel[4] = {};
  // A row step of INT32_MAX over 3 rows, or a width of INT32_MAX with three bytes per pixel, gives
  // byte offsets past 32 bits.
  EXPECT_EQ(ResizeEngine(pixel, 1, 3, INT32_MAX, 0, 0, 1, 3, pixel, 4, 1, 1, 1.0, 1.0, 0.0, 0.0, 1, 1, kSample8u, 0,
                         kInterNearest, 1),
            kResizeBadSize);
  EXPECT_EQ(ResizeEngine(pixel, INT32_MAX, 1, INT32_MAX, 0, 0, 1, 1, pixel, 4, 1, 1, 1.0, 1.0, 0.0, 0.0, 3, 3,
                         kSample8u, 0, kInterNearest, 1),
            kResizeBadSize);
}

}  // namespace
}  // namespace tavix::resize::test
