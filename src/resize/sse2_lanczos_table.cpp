#include <algorithm>

#include "resize/lanczos_table.h"
#include "resize/sse2_names.h"

namespace tavix::resize::sse2 {
namespace {

// The generic table is constant-initialised, so it is complete before this copy runs.
std::array<float, sse2core::kLanczosTableEntries> Extended() {
  std::array<float, sse2core::kLanczosTableEntries> table{};
  std::copy(std::begin(::LanczosTable), std::end(::LanczosTable), table.begin());
  return table;
}

}  // namespace

alignas(16) const std::array<float, sse2core::kLanczosTableEntries> LanczosTable = Extended();

}  // namespace tavix::resize::sse2
