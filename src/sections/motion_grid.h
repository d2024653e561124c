#pragma once

#include <array>
#include <optional>
#include <span>

#include "platform/types.h"
#include "sections/section_device.h"

// The motion-detection area of a recorder channel in "DVRLIVE": 12 rows of 16 cells, each row one
// big-endian word whose bit c is cell c; a set bit marks a cell that is not selected.
namespace tavix::sections {

inline constexpr int kMotionRows = 12;
inline constexpr int kMotionColumns = 16;

std::optional<bool> ReadMotionCell(std::span<const BYTE> live, const SectionDevice& device, int channel, int row,
                                   int column);
bool WriteMotionCell(std::span<BYTE> live, const SectionDevice& device, int channel, int row, int column,
                     bool selected);

// The same area as one channel's 24 bytes in section order: row r is bytes 2r (columns 8-15) and
// 2r + 1 (columns 0-7).
inline constexpr int kMotionGridBytes = 24;
using MotionGrid = std::array<BYTE, kMotionGridBytes>;

struct MotionGridBit {
  int byte;
  int bit;
};
// Where cell (row, column) lives; the cell must be inside the grid.
MotionGridBit MotionGridBitOf(int row, int column);
bool MotionGridCellSelected(const MotionGrid& grid, int row, int column);
void ToggleMotionGridCell(MotionGrid& grid, int row, int column);

// A channel's grid out of "DVRLIVE" and back; nothing / false when the device's bytes lack it.
std::optional<MotionGrid> ReadMotionGrid(std::span<const BYTE> live, const SectionDevice& device, int channel);
bool WriteMotionGrid(std::span<BYTE> live, const SectionDevice& device, int channel, const MotionGrid& grid);

}  // namespace tavix::sections
