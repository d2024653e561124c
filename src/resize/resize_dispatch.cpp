/*
 * Routes the public three-sample 8-bit resize through a table of variant entries picked by an
 * atomic index, and during static initialisation links a descriptor for that table into a list of
 * dispatched functions.
 */
#include "resize/resize_dispatch.h"

#include "resize/resize.h"
#include "resize/sse2_names.h"
#include "resize/sse_resize.h"

constexpr ResizeEntry ResizeVariantTable[kResizeVariantSlots] = {
    nullptr,
    ResizeGeneric,
    tavix::resize::sse::ResizeEntrySse,
    tavix::resize::sse2::Sse2Resize_8u_C3R,
    tavix::resize::sse3::Sse3Resize_8u_C3R,
    nullptr};

// Starts at 1, so calls made before any selection run the generic variant.
std::atomic<std::int32_t> ResizeVariantIndex{1};

namespace {
constexpr std::int32_t kResizeFunctionNumber = 105;
}

DispatchDescriptor ResizeFunctionDescriptor{&kResizeFunctionNumber, "vazeZedavu_8u_C3R", ResizeVariantTable,
                                            nullptr};
DispatchDescriptor* DispatchedFunctionList = nullptr;

// Pushes at the head, so the most recently registered descriptor comes first.
void RegisterResizeDispatch() {
  ResizeFunctionDescriptor.next = DispatchedFunctionList;
  DispatchedFunctionList = &ResizeFunctionDescriptor;
}

namespace {
// Registration at static initialisation, before any second thread exists.
[[maybe_unused]] const bool g_registered = (RegisterResizeDispatch(), true);
}  // namespace

std::int32_t vazeZedavu_8u_C3R(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep, ImageRect srcRoi,
                               std::uint8_t* pDst, std::int32_t dstStep, ImageSize dstRoiSize, double xFactor,
                               double yFactor, std::int32_t interpolation) {
  // A relaxed load suffices because only the index value is needed and the table is constant.
  const std::int32_t index = ResizeVariantIndex.load(std::memory_order_relaxed);
  // Out-of-range or empty slots fall back to slot 1; e.g. index 0, 5 or 9 all run ResizeGeneric.
  ResizeEntry entry = index >= 0 && index < kResizeVariantSlots ? ResizeVariantTable[index] : nullptr;
  if (entry == nullptr) entry = ResizeVariantTable[1];
  return entry(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor, interpolation);
}
