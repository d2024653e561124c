#include "resize/processor_info.h"
#include "resize/resize_dispatch.h"

namespace {

// Variant slot by processor type code; types the table does not list run slot 1.
struct TypeSlot {
  std::int32_t type;
  std::int32_t slot;
};
constexpr TypeSlot kSlotByType[] = {{-1, 0}, {0, 1},  {1, 1},  {2, 1},  {3, 1}, {4, 1}, {5, 2},
                                    {16, 2}, {17, 2}, {6, 3},  {7, 3},  {9, 3}, {8, 4}, {32, 4}};

// Slot of a type, or -2 when the table does not list it.
std::int32_t SlotOf(std::int32_t type) {
  for (const auto& entry : kSlotByType)
    if (entry.type == type) return entry.slot;
  return -2;
}

}  // namespace

std::int32_t SelectResizeVariant() {
  const std::int32_t slot = SlotOf(GetProcessorType());
  ResizeVariantIndex.store(slot > 0 ? slot : 1, std::memory_order_relaxed);
  if (HasCpuid() && IsGenuineIntel()) return 0;
  ResizeVariantIndex.store(1, std::memory_order_relaxed);
  return 20;
}

std::int32_t SetResizeVariant(std::int32_t type) {
  const std::int32_t slot = SlotOf(type);
  if (slot < 0) return 21;
  ResizeVariantIndex.store(slot, std::memory_order_relaxed);
  return 0;
}
