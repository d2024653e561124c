#pragma once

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

}  // namespace tavix::sections
