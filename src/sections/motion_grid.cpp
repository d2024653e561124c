/*
 * Reads and writes a recorder channel's motion area through the LiveMotionRow words of "DVRLIVE",
 * one cell at a time or as a whole 24-byte grid. RowElement turns a channel and row into the
 * word's element. The grid splits each word into its high byte and then its low byte, so a grid
 * that is read, toggled and written back keeps the section's byte order.
 */
#include "sections/motion_grid.h"

#include "sections/section_fields.h"

namespace tavix::sections {
namespace {

// The row word's element; -1 (which the accessors refuse) for a row outside the grid.
int RowElement(int channel, int row) {
  // Channel 2, row 5 gives element 2 x 12 + 5 = 29.
  return row < 0 || row >= kMotionRows || channel < 0 ? -1 : channel * kMotionRows + row;
}

}  // namespace

std::optional<bool> ReadMotionCell(std::span<const BYTE> live, const SectionDevice& device, int channel, int row,
                                   int column) {
  if (column < 0 || column >= kMotionColumns) return {};
  const auto word = ReadNumber(live, FieldId::LiveMotionRow, device, RowElement(channel, row));
  if (!word) return {};
  // A clear bit means selected: word 0xFFFE reads column 0 as selected.
  return (*word >> column & 1) == 0;
}

bool WriteMotionCell(std::span<BYTE> live, const SectionDevice& device, int channel, int row, int column,
                     bool selected) {
  if (column < 0 || column >= kMotionColumns) return false;
  const int element = RowElement(channel, row);
  const auto word = ReadNumber(live, FieldId::LiveMotionRow, device, element);
  if (!word) return false;
  const std::int64_t bit = std::int64_t{1} << column;
  // The word is read first so the other 15 cells keep their bits; selecting clears the bit and
  // deselecting sets it.
  return WriteNumber(live, FieldId::LiveMotionRow, device, selected ? *word & ~bit : *word | bit, element);
}

MotionGridBit MotionGridBitOf(int row, int column) {
  // Columns 8-15 sit in the row's first byte: row 3, column 10 gives byte 6, bit 2; column 2 gives
  // byte 7, bit 2.
  return {2 * row + (column < 8 ? 1 : 0), column % 8};
}

bool MotionGridCellSelected(const MotionGrid& grid, int row, int column) {
  const MotionGridBit at = MotionGridBitOf(row, column);
  return (grid[at.byte] >> at.bit & 1) == 0;
}

void ToggleMotionGridCell(MotionGrid& grid, int row, int column) {
  const MotionGridBit at = MotionGridBitOf(row, column);
  grid[at.byte] = static_cast<BYTE>(grid[at.byte] ^ (1 << at.bit));
}

std::optional<MotionGrid> ReadMotionGrid(std::span<const BYTE> live, const SectionDevice& device, int channel) {
  MotionGrid grid{};
  for (int row = 0; row < kMotionRows; ++row) {
    const auto word = ReadNumber(live, FieldId::LiveMotionRow, device, RowElement(channel, row));
    if (!word) return {};
    // Word 0x80FF gives bytes 0x80 then 0xFF, high byte first, as the section stores it.
    grid[2 * row] = static_cast<BYTE>(*word >> 8);
    grid[2 * row + 1] = static_cast<BYTE>(*word & 0xFF);
  }
  return grid;
}

bool WriteMotionGrid(std::span<BYTE> live, const SectionDevice& device, int channel, const MotionGrid& grid) {
  // Reading every row first confirms that each element exists, so a refused channel leaves the
  // section unchanged.
  if (!ReadMotionGrid(live, device, channel)) return false;
  for (int row = 0; row < kMotionRows; ++row)
    WriteNumber(live, FieldId::LiveMotionRow, device, grid[2 * row] << 8 | grid[2 * row + 1], RowElement(channel, row));
  return true;
}

}  // namespace tavix::sections
