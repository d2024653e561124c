#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "net/firmware_image.h"

namespace tavix::net {

// The component files a recorder takes, by row; the row index is the component type the
// device is told. Row 18 has no name and never matches a file.
inline constexpr std::size_t kFirmwareComponentRows = 19;

}  // namespace tavix::net

using FirmwareComponentTable = std::array<std::string_view, tavix::net::kFirmwareComponentRows>;

namespace tavix::net {

// The table of a recorder model (K41R, K43R, K45R), or none for another model.
const FirmwareComponentTable* FirmwareComponentTableOf(std::string_view productId);

struct FirmwareComponents {
  std::vector<FirmwareItem> items;  // in row order, only the files that were read
  std::uint64_t totalBytes = 0;     // the progress base
};

}  // namespace tavix::net

// Reads every file of the table that the folder holds; a file that cannot be read (a
// folder of that name, an unreadable file, a read error) is passed over.
tavix::net::FirmwareComponents LoadFirmwareComponents(const std::filesystem::path& folder,
                                                      const FirmwareComponentTable& table);
