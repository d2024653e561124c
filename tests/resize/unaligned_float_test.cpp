/*
 * Runs each variant's engine and super-sampling reducer over every layout and kind with float
 * samples. Each case writes once into a destination on a 16-byte boundary and again starting 1, 2
 * and 3 bytes past it, and the written rows must match byte for byte. The run lambda places the
 * destination planes, calls the variant and gathers only the written samples, so the padding and
 * the shifted start play no part in the comparison.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "guard_page_fixture.h"
#include "resize/resize.h"
#include "resize/resize_engine.h"
#include "resize/sse2_names.h"
#include "resize/sse_resize.h"
#include "resize/sse_super_sampling.h"
#include "resize/super_sampling.h"

namespace tavix::resize::test {
namespace {

// Float destinations that do not start on a 4-byte boundary: every variant writes the same samples
// there as into an aligned destination, storing them byte-wise rather than through a misaligned float
// pointer (which the undefined-behaviour checks refuse).
TEST(UnalignedFloatDestination, HoldsTheSameSamplesAsAnAlignedOne) {
  const VariantCalls kVariants[] = {{ResizeGeneric, ResizeEngine, ResizeSuperSampling},
                                    {sse::ResizeEntrySse, sse::ResizeEngine, sse::ResizeSuperSampling},
                                    {sse2::Sse2Resize_8u_C3R, sse2::Sse2ResizeEngine, sse2::Sse2ResizeSuper},
                                    {sse3::Sse3Resize_8u_C3R, sse3::Sse3ResizeEngine, sse3::Sse3ResizeSuper}};
  constexpr std::int32_t kSrcWidth = 13, kSrcHeight = 11, kDstWidth = 9, kDstHeight = 7;
  for (const VariantCalls& calls : kVariants)
    for (const Layout& layout : kLayouts)
      for (const std::int32_t kind : kKinds) {
        // Planar layouts take three planes for three channels and four otherwise, each plane
        // holding one 4-byte sample per pixel; interleaved pixels take pixelStride floats.
        const int planes = layout.planar != 0 ? (layout.channels == 3 ? 3 : 4) : 1;
        const std::int32_t pixelBytes = (layout.planar != 0 ? 1 : layout.pixelStride) * 4;
        const std::int32_t srcStep = kSrcWidth * pixelBytes;
        std::vector<float> source(static_cast<std::size_t>(kSrcWidth) * kSrcHeight * pixelBytes / 4);
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>((i * 37) % 101) * 0.75f;
        // Super-sampling only reduces, so it takes 0.7; the other kinds enlarge by 1.3.
        const double factor = kind == kInterSuper ? 0.7 : 1.3;
        // Steps count whole samples, so only where the destination starts moves.
        const std::int32_t dstStep = kDstWidth * pixelBytes + 4;
        const auto run = [&](std::int32_t misalign) {
          // The spare bytes leave room to move the start up to 15 bytes to a 16-byte boundary and
          // then up to 3 more.
          const std::size_t bytes = static_cast<std::size_t>(kDstHeight) * dstStep + 8;
          std::vector<std::vector<unsigned char>> dst(planes, std::vector<unsigned char>(bytes + 16, 0));
          // Planar runs read the same floats for every plane.
          const void* srcPlanes[4] = {source.data(), source.data(), source.data(), source.data()};
          void* dstPlanes[4] = {};
          for (int p = 0; p < planes; ++p) {
            // Four-aligned storage (vector data), then `misalign` bytes in.
            auto base = reinterpret_cast<std::uintptr_t>(dst[p].data());
            // Rounding up to the next 16-byte boundary makes misalign 0 aligned and leaves each
            // float 1 to 3 bytes off its 4-byte boundary otherwise. Since dstStep is a multiple of
            // 4, every row keeps that same offset.
            dstPlanes[p] = dst[p].data() + ((16 - base % 16) % 16) + misalign;
          }
          const void* src = layout.planar != 0 ? static_cast<const void*>(srcPlanes) : source.data();
          void* out = layout.planar != 0 ? static_cast<void*>(dstPlanes) : dstPlanes[0];
          // The super call keeps mode 1, and the engine call adds zero shifts and the kind; both
          // pass sample type 2 with float buffers.
          const std::int32_t status =
              kind == kInterSuper
                  ? calls.super(src, kSrcWidth, kSrcHeight, srcStep, 0, 0, kSrcWidth, kSrcHeight, out, dstStep,
                                kDstWidth, kDstHeight, factor, factor, layout.pixelStride, layout.channels, 2,
                                layout.planar, 1)
                  : calls.engine(src, kSrcWidth, kSrcHeight, srcStep, 0, 0, kSrcWidth, kSrcHeight, out, dstStep,
                                 kDstWidth, kDstHeight, factor, factor, 0.0, 0.0, layout.pixelStride,
                                 layout.channels, 2, layout.planar, kind, 1);
          EXPECT_EQ(status, kResizeOk);
          // Each written row, gathered without the gaps.
          std::vector<unsigned char> rows;
          // Only kDstWidth × pixelBytes per row is kept, so the 4-byte gap after each row never
          // enters the comparison.
          for (int p = 0; p < planes; ++p)
            for (std::int32_t y = 0; y < kDstHeight; ++y) {
              const auto* row = static_cast<const unsigned char*>(dstPlanes[p]) + static_cast<std::size_t>(y) * dstStep;
              rows.insert(rows.end(), row, row + kDstWidth * pixelBytes);
            }
          return rows;
        };
        // The aligned run is the reference that each misaligned run must equal.
        const auto aligned = run(0);
        for (const std::int32_t misalign : {1, 2, 3})
          EXPECT_EQ(run(misalign), aligned) << "kind " << kind << " layout " << layout.pixelStride << "/"
                                            << layout.channels << "/" << layout.planar << " misaligned by "
                                            << misalign;
      }
}

}  // namespace
}  // namespace tavix::resize::test
