/*
 * Helpers for running resize variants on random cases whose images lie in blocks fenced by
 * inaccessible pages, so any access outside an image faults. MakeCase draws each case from a
 * seeded generator. RunCase gives every plane its own guarded source and destination, fills the
 * source with bytes from a generator seeded with the source's size, and calls the variant's entry,
 * super-sampling driver or engine, whichever fits the case. It then checks the returned status and
 * that every destination byte the call may not write still holds 0xCD. RunGuardPageCases runs each
 * case twice, once with the images ending at a guard page and once with them starting right after
 * one.
 */
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resize/resize_dispatch.h"
#include "resize/resize_types.h"

namespace tavix::resize::test {

// A block with an inaccessible page on each side, placed so that it either ends right at the page
// after it or starts right after the page before it: a read or write one byte outside faults.
class GuardedBlock {
 public:
  // span_ rounds the size up to whole pages: with 4096-byte pages, 5000 bytes take 8192. The
  // mapping adds one page before the span and one after it, and both are made inaccessible.
  GuardedBlock(std::size_t bytes, bool endAtGuard) : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    span_ = (bytes + page_ - 1) / page_ * page_;
    void* base = mmap(nullptr, span_ + 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping throws std::bad_alloc.
    if (base == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<unsigned char*>(base);
    mprotect(base_, page_, PROT_NONE);
    mprotect(base_ + page_ + span_, page_, PROT_NONE);
    // Only one side is tight: when the block ends at the guard, the slack of span_ - bytes lies
    // before data_; otherwise the slack lies after the block's end.
    data_ = endAtGuard ? base_ + page_ + span_ - bytes : base_ + page_;
  }
  // Copying is deleted because the destructor unmaps the region, and a copy would unmap it a
  // second time.
  GuardedBlock(const GuardedBlock&) = delete;
  GuardedBlock& operator=(const GuardedBlock&) = delete;
  ~GuardedBlock() { munmap(base_, span_ + 2 * page_); }
  unsigned char* data() { return data_; }

 private:
  std::size_t page_;
  std::size_t span_ = 0;
  unsigned char* base_ = nullptr;
  unsigned char* data_ = nullptr;
};

// pixelStride is the number of samples per pixel, channels the number of them resized, and planar
// selects one plane per channel. So {4, 3, 0} leaves every fourth sample alone, and {1, 4, 1} uses
// four one-sample planes.
struct Layout {
  std::int32_t pixelStride;
  std::int32_t channels;
  std::int32_t planar;
};

constexpr Layout kLayouts[] = {{1, 1, 0}, {3, 3, 0}, {4, 3, 0}, {4, 4, 0}, {1, 3, 1}, {1, 4, 1}};
constexpr std::int32_t kKinds[] = {kInterNearest, kInterLinear, kInterCubic, kInterLanczos, kInterSuper};

// The three calls of one variant that the fixture drives: its entry, its engine and its
// super-sampling driver.
using EngineCall = std::int32_t (*)(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight,
                                    std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth,
                                    std::int32_t roiHeight, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                                    std::int32_t dstHeight, double xFactor, double yFactor, double xShift,
                                    double yShift, std::int32_t pixelStride, std::int32_t channels,
                                    std::int32_t sampleType, std::int32_t planar, std::int32_t interpolation,
                                    std::int32_t mapMode);
using SuperCall = std::int32_t (*)(const void* pSrc, std::int32_t srcWidth, std::int32_t srcHeight,
                                   std::int32_t srcStep, std::int32_t roiX, std::int32_t roiY, std::int32_t roiWidth,
                                   std::int32_t roiHeight, void* pDst, std::int32_t dstStep, std::int32_t dstWidth,
                                   std::int32_t dstHeight, double xFactor, double yFactor, std::int32_t pixelStride,
                                   std::int32_t channels, std::int32_t sampleType, std::int32_t planar,
                                   std::int32_t mapMode);
struct VariantCalls {
  ResizeEntry entry;
  EngineCall engine;
  SuperCall super;
};

// throughEntry marks the cases sent to the byte entry instead of the engine or super-sampling
// driver.
struct Case {
  std::int32_t kind;
  std::int32_t sampleType;
  Layout layout;
  std::int32_t srcWidth, srcHeight, srcStep;
  ImageRect roi;
  std::int32_t dstWidth, dstHeight, dstStep;
  double xFactor, yFactor;
  std::int32_t mapMode;
  bool throughEntry;

  // Every field is printed so a failing case can be rebuilt from the test output.
  std::string Describe() const {
    std::ostringstream s;
    s << "kind " << kind << " type " << sampleType << " layout " << layout.pixelStride << "/" << layout.channels << "/"
      << layout.planar << " src " << srcWidth << "x" << srcHeight << " step " << srcStep << " roi " << roi.x << ","
      << roi.y << "," << roi.width << "," << roi.height << " dst " << dstWidth << "x" << dstHeight << " step "
      << dstStep << " factors " << xFactor << "," << yFactor << " map " << mapMode << (throughEntry ? " entry" : "");
    return s.str();
  }
};

inline double PickFactor(std::mt19937& rng, bool reduction) {
  static constexpr double kSpecial[] = {1.0, 2.0, 0.5, 1e-6, 0.01, 1.0 / 3.0, 5.0e6, 1.0e7, 0.999999, 1.0000001};
  // Ten of the fourteen choices are fixed values: identity, doubling, halving, extremes such as
  // 1e-6 and 1e7, and values just either side of one. The other four choices draw uniformly from
  // 0.05 to 6.
  const int choice = static_cast<int>(rng() % 14);
  double f = choice < 10 ? kSpecial[choice] : std::uniform_real_distribution<double>(0.05, 6.0)(rng);
  // A reduction inverts factors above one: 2.0 becomes 0.5 and 5e6 becomes 2e-7.
  if (reduction && f > 1.0) f = 1.0 / f;
  return f;
}

inline std::int32_t Pick(std::mt19937& rng, std::int32_t low, std::int32_t high) {
  // Both bounds are inclusive.
  return std::uniform_int_distribution<std::int32_t>(low, high)(rng);
}

inline Case MakeCase(std::mt19937& rng) {
  // Fields are drawn in a fixed order from one generator, so a seed always yields the same
  // sequence of cases; reordering the draws changes every case after the first.
  Case c{};
  c.kind = kKinds[rng() % 5];
  c.sampleType = Pick(rng, 0, 2);
  c.layout = kLayouts[rng() % 6];
  const std::int32_t bytes = c.sampleType == 0 ? 1 : c.sampleType == 1 ? 2 : 4;
  const std::int32_t pixelBytes = c.layout.pixelStride * bytes;
  c.srcWidth = Pick(rng, 1, 40);
  c.srcHeight = Pick(rng, 1, 40);
  // Mostly padded rows, sometimes rows that overlap the next one.
  c.srcStep = std::max(bytes, c.srcWidth * pixelBytes + bytes * (Pick(rng, 0, 4) == 0 ? -Pick(rng, 1, 3) : Pick(rng, 0, 3)));
  // The region's origin lies inside the source, but its width and height may reach up to four
  // pixels beyond it.
  c.roi = {Pick(rng, 0, c.srcWidth - 1), Pick(rng, 0, c.srcHeight - 1), Pick(rng, 1, c.srcWidth + 4),
           Pick(rng, 1, c.srcHeight + 4)};
  c.dstWidth = Pick(rng, 1, 64);
  c.dstHeight = Pick(rng, 1, 64);
  // One time in seven the destination step is one sample short of a row, so its rows overlap.
  c.dstStep = std::max(bytes, c.dstWidth * pixelBytes + bytes * (Pick(rng, 0, 6) == 0 ? -1 : Pick(rng, 0, 3)));
  c.mapMode = Pick(rng, 0, 5) == 0 ? 0 : 1;
  // Super-sampling with map mode 1 draws only reduction factors.
  const bool reduction = c.kind == kInterSuper && c.mapMode == 1;
  c.xFactor = PickFactor(rng, reduction);
  c.yFactor = PickFactor(rng, reduction);
  // Only packed 8u cases with three-sample pixels and map mode 1 go through the entry, which takes
  // std::uint8_t pointers.
  c.throughEntry = c.sampleType == 0 && c.layout.pixelStride == 3 && c.layout.planar == 0 && c.mapMode == 1;
  return c;
}

inline std::size_t Extent(std::int32_t height, std::int32_t step, std::int32_t rowBytes) {
  // This is the span from the first row's start to the last row's end: height 3, step 32 and
  // 30-byte rows give 94. A step shorter than a row makes the rows overlap.
  return static_cast<std::size_t>(height - 1) * step + rowBytes;
}

// Bytes the call may write: the first `channels` samples of each pixel of each destination row.
inline bool MayWrite(const Case& c, std::size_t offset, std::int32_t bytes, std::int32_t pixelBytes) {
  // A byte is writable only in the first dstHeight rows and within a row's pixel bytes. Padding
  // after a row and bytes past the last row are never writable.
  const std::size_t row = offset / c.dstStep;
  const std::size_t inRow = offset % c.dstStep;
  if (row >= static_cast<std::size_t>(c.dstHeight) || inRow >= static_cast<std::size_t>(c.dstWidth) * pixelBytes)
    return false;
  if (c.layout.planar != 0) return true;
  // In packed layouts only the first `channels` samples of each pixel may change. Example: 16u
  // with four-sample pixels and three channels has 8-byte pixels, and in-row byte 14 is sample (14
  // % 8) / 2 = 3, so it must stay 0xCD.
  return (inRow % pixelBytes) / bytes < static_cast<std::size_t>(c.layout.channels);
}

inline void RunCase(const VariantCalls& calls, const Case& c, bool endAtGuard) {
  const std::int32_t bytes = c.sampleType == 0 ? 1 : c.sampleType == 1 ? 2 : 4;
  // Each plane holds one channel, so a planar pixel is one sample wide.
  const std::int32_t pixelBytes = (c.layout.planar != 0 ? 1 : c.layout.pixelStride) * bytes;
  // kLayouts has planar layouts with three and four channels only, so planes is 3 or 4.
  const int planes = c.layout.planar != 0 ? (c.layout.channels == 3 ? 3 : 4) : 1;
  const std::size_t srcExtent = Extent(c.srcHeight, c.srcStep, c.srcWidth * pixelBytes);
  const std::size_t dstExtent = Extent(c.dstHeight, c.dstStep, c.dstWidth * pixelBytes);
  std::vector<std::unique_ptr<GuardedBlock>> blocks;
  const void* srcPlanes[4] = {};
  void* dstPlanes[4] = {};
  // Seeding the fill with the source size makes the contents depend only on the case.
  std::mt19937 fill(static_cast<unsigned>(srcExtent));
  for (int p = 0; p < planes; ++p) {
    blocks.push_back(std::make_unique<GuardedBlock>(srcExtent, endAtGuard));
    unsigned char* s = blocks.back()->data();
    for (std::size_t i = 0; i < srcExtent; ++i) s[i] = static_cast<unsigned char>(fill());
    if (c.sampleType == 2) {
      // Keep float samples ordinary numbers so every path does ordinary arithmetic.
      for (std::size_t i = 3; i < srcExtent; i += 4) s[i] = 0x3F;
    }
    srcPlanes[p] = s;
    blocks.push_back(std::make_unique<GuardedBlock>(dstExtent, endAtGuard));
    // Bytes still holding the 0xCD fill after the call show that the call did not write there.
    std::memset(blocks.back()->data(), 0xCD, dstExtent);
    dstPlanes[p] = blocks.back()->data();
  }
  // The planar form passes the array of plane pointers, and the packed form passes the one block.
  const void* src = c.layout.planar != 0 ? static_cast<const void*>(srcPlanes) : srcPlanes[0];
  void* dst = c.layout.planar != 0 ? static_cast<void*>(dstPlanes) : dstPlanes[0];

  std::int32_t status;
  if (c.throughEntry) {
    status = calls.entry(static_cast<const std::uint8_t*>(src), {c.srcWidth, c.srcHeight}, c.srcStep, c.roi,
                         static_cast<std::uint8_t*>(dst), c.dstStep, {c.dstWidth, c.dstHeight}, c.xFactor, c.yFactor,
                         c.kind);
  } else if (c.kind == kInterSuper) {
    status = calls.super(src, c.srcWidth, c.srcHeight, c.srcStep, c.roi.x, c.roi.y, c.roi.width,
                                 c.roi.height, dst, c.dstStep, c.dstWidth, c.dstHeight, c.xFactor, c.yFactor,
                                 c.layout.pixelStride, c.layout.channels, c.sampleType, c.layout.planar, c.mapMode);
  } else {
    status = calls.engine(src, c.srcWidth, c.srcHeight, c.srcStep, c.roi.x, c.roi.y, c.roi.width, c.roi.height, dst,
                          c.dstStep, c.dstWidth, c.dstHeight, c.xFactor, c.yFactor, 0.0, 0.0, c.layout.pixelStride,
                          c.layout.channels, c.sampleType, c.layout.planar, c.kind, c.mapMode);
  }
  const bool enlargingSuper = c.throughEntry && c.kind == kInterSuper && (c.xFactor > 1.0 || c.yFactor > 1.0);
  ASSERT_EQ(status, enlargingSuper ? kResizeBadInterpolation : kResizeOk) << c.Describe();
  if (c.dstStep < c.dstWidth * pixelBytes) return;  // overlapping rows: nothing lies between them
  for (int p = 0; p < planes; ++p) {
    const auto* d = static_cast<const unsigned char*>(dstPlanes[p]);
    for (std::size_t i = 0; i < dstExtent; ++i)
      if (!MayWrite(c, i, bytes, pixelBytes)) {
        ASSERT_EQ(d[i], 0xCD) << c.Describe() << " byte " << i;
      }
  }
}

// A fixed-seed table of sizes, regions, steps, factors, kinds, sample types and layouts, each case run
// with the images ending at a guard page and starting right after one. Any read before the source or
// past its last byte, or any write outside the destination region, faults.
inline void RunGuardPageCases(const VariantCalls& calls, unsigned seed, int count) {
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) {
    const Case c = MakeCase(rng);
    RunCase(calls, c, true);
    RunCase(calls, c, false);
    // An ASSERT in RunCase returns only from RunCase, so this stops the loop after the first fatal
    // failure.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace tavix::resize::test
