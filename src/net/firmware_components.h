#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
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

// A component file that is there but could not be read whole.
struct UnreadableComponent {
  std::string name;            // the table's name of it
  std::filesystem::path path;  // where it was looked for
  std::string reason;          // the system's reason
};

struct FirmwareComponents {
  std::vector<FirmwareItem> items;  // in row order, only the files that were read
  std::uint64_t totalBytes = 0;     // the progress base
  // Set when a file of the table could not be read; nothing is loaded then.
  std::optional<UnreadableComponent> unreadable;
};

}  // namespace tavix::net

// Reads every file of the table that the folder holds; a file it does not hold is passed
// over. A file that is there but cannot be read whole (denied, locked, a folder or any
// other thing that is not a regular file, a read error) ends the load at once with no item,
// so an upgrade never goes out without a component the user put there.
tavix::net::FirmwareComponents LoadFirmwareComponents(const std::filesystem::path& folder,
                                                      const FirmwareComponentTable& table);
