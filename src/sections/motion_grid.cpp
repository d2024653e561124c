#include "sections/motion_grid.h"

#include "sections/section_fields.h"

namespace tavix::sections {
namespace {

// The row word's element; -1 (which the accessors refuse) for a row outside the grid.
int RowElement(int channel, int row) {
  return row < 0 || row >= kMotionRows || channel < 0 ? -1 : channel * kMotionRows + row;
}

}  // namespace

std::optional<bool> ReadMotionCell(std::span<const BYTE> live, const SectionDevice& device, int channel, int row,
                                   int column) {
  if (column < 0 || column >= kMotionColumns) return {};
  const auto word = ReadNumber(live, FieldId::LiveMotionRow, device, RowElement(channel, row));
  if (!word) return {};
  return (*word >> column & 1) == 0;
}

bool WriteMotionCell(std::span<BYTE> live, const SectionDevice& device, int channel, int row, int column,
                     bool selected) {
  if (column < 0 || column >= kMotionColumns) return false;
  const int element = RowElement(channel, row);
  const auto word = ReadNumber(live, FieldId::LiveMotionRow, device, element);
  if (!word) return false;
  const std::int64_t bit = std::int64_t{1} << column;
  return WriteNumber(live, FieldId::LiveMotionRow, device, selected ? *word & ~bit : *word | bit, element);
}

}  // namespace tavix::sections
