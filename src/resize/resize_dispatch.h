#pragma once

#include <atomic>
#include <cstdint>

#include "resize/resize_types.h"

// Signature shared by the variant entries and the public entry.
using ResizeEntry = std::int32_t (*)(const std::uint8_t* pSrc, ImageSize srcSize, std::int32_t srcStep,
                                     ImageRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                                     ImageSize dstRoiSize, double xFactor, double yFactor,
                                     std::int32_t interpolation);

inline constexpr int kResizeVariantSlots = 6;

// Slot 1 is the generic variant, slot 2 the SSE-class variant, slots 3 and 4 the SSE2-class and
// SSE3-class variants; slots 0 and 5 hold nothing.
extern const ResizeEntry ResizeVariantTable[kResizeVariantSlots];

// The slot the public entry uses, 1 until an index routine changes it. An empty slot runs slot 1.
extern std::atomic<std::int32_t> ResizeVariantIndex;

// Describes one dispatched function; descriptors are chained through `next`.
struct DispatchDescriptor {
  const std::int32_t* number;
  const char* name;
  const ResizeEntry* table;
  DispatchDescriptor* next;
};

extern DispatchDescriptor ResizeFunctionDescriptor;
extern DispatchDescriptor* DispatchedFunctionList;

// Puts ResizeFunctionDescriptor at the head of DispatchedFunctionList; runs once during static
// initialisation.
void RegisterResizeDispatch();

// Sets the index from the processor type. 0 done, 20 no identification or not "GenuineIntel" (slot 1).
std::int32_t SelectResizeVariant();

// Sets the index for a processor type code (-1 selects slot 0). 0 done, 21 type not in the map.
std::int32_t SetResizeVariant(std::int32_t type);
