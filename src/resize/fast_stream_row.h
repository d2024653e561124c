#pragma once

#include <cstddef>
#include <cstdint>

namespace tavix::resize {

// Destinations at least this large (a screen-sized picture) outgrow a core's cache before anyone
// reads them: their rows are better written around the cache, which spares reading every line in
// before it is overwritten. Smaller ones stay in the cache for whoever reads them next.
constexpr std::int64_t kStreamedBytes = std::int64_t{4} << 20;

// Copies a finished row (which should sit in the cache) to the destination: whole cache lines with
// streaming stores where the processor has them, the partial lines at either end with ordinary ones.
void StreamRow(std::uint8_t* out, const std::uint8_t* row, std::size_t bytes);

// Streaming stores are ordered with nothing else: call this after the last StreamRow of a picture,
// before whoever hands the picture on learns it is done.
void FinishStreamedRows();

}  // namespace tavix::resize
