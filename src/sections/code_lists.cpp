/*
 * Maps stored codes to list positions and back by linear search, so a list's order is its
 * displayed order.
 */
#include "sections/code_lists.h"

#include <algorithm>

namespace tavix::sections {

std::uint8_t PositionOf(const CodeList& list, std::uint32_t code) {
  const auto it = std::find(list.codes.begin(), list.codes.end(), code);
  // A code listed twice reads as its first position.
  return it == list.codes.end() ? list.fallback : static_cast<std::uint8_t>(it - list.codes.begin());
}

std::uint32_t CodeAt(const CodeList& list, std::int64_t position) {
  // Seven baud codes give positions 0-6, so position 7 writes 2400.
  if (position < 0 || position >= static_cast<std::int64_t>(list.codes.size())) return list.codes.front();
  return list.codes[static_cast<std::size_t>(position)];
}

}  // namespace tavix::sections
