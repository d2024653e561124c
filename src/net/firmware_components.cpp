/*
 * Maps a recorder's product id to its table of component file names, then loads those files from a
 * folder as upload items. Each file that is read becomes an item whose chunk and stream types both
 * come from its row index. A file missing from the folder is skipped. A file that exists but
 * cannot be read discards everything loaded so far, and only that file is reported.
 */
#include "net/firmware_components.h"

#include <cerrno>
#include <new>
#include <string>

#include "platform/error_text.h"
#include "platform/regular_file.h"

using tavix::net::FirmwareComponents;
using tavix::net::FirmwareItem;
using tavix::platform::RegularFile;

namespace tavix::net {

namespace {

constexpr FirmwareComponentTable tableWithKernel(std::string_view kernel) {
  // Only row 0, the kernel, differs between models.
  return {kernel,        "BOOT.BIN",    "MCU.BIN",     "QN087.BIN",   "QN008.BIN",   "HTML.BIN",    "LANGU1.GZ",
          "LANGU2.GZ",   "LANGU3.GZ",   "LANGU4.GZ",   "LANGU5.GZ",   "LANGU6.GZ",   "LANGU7.GZ",   "LANGU8.GZ",
          "LANGU9.GZ",   "LANGU10.GZ",  "LANGU11.GZ",  "PLAYER.BIN",  ""};
}

struct ModelTable {
  std::string_view productId;
  FirmwareComponentTable table;
};

constexpr ModelTable kModelTables[] = {
    {"K41R", tableWithKernel("KERNEL16.BIN")},
    {"K43R", tableWithKernel("KERNEL8.BIN")},
    {"K45R", tableWithKernel("KERNEL4.BIN")},
};

}  // namespace

const FirmwareComponentTable* FirmwareComponentTableOf(std::string_view productId) {
  for (const auto& model : kModelTables) {
    // Ids are matched exactly, case included. The returned pointer points into a static table, so
    // it stays valid for the life of the program.
    if (model.productId == productId) return &model.table;
  }
  return nullptr;
}

namespace {

enum class ComponentRead { kRead, kAbsent, kUnreadable };

// Reads one component whole, or tells why not: `reason` names the system's reason for a
// file that is there. A name whose folder part is not a folder is as absent as a missing one.
ComponentRead ReadComponent(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
  RegularFile file(path);
  if (file.status() == RegularFile::Open::kMissing) return ComponentRead::kAbsent;
  if (file.status() == RegularFile::Open::kFailed && file.error() == ENOTDIR) return ComponentRead::kAbsent;
  if (file.status() == RegularFile::Open::kNotRegular) {
    reason = "not a regular file";
    return ComponentRead::kUnreadable;
  }
  try {
    // A failed open with any other error arrives here with the file closed, so that error's text
    // becomes the reason.
    const std::optional<std::string> whole = file.isOpen() ? file.readRest() : std::nullopt;
    if (!whole) {
      reason = tavix::platform::errorText(file.error());
      return ComponentRead::kUnreadable;
    }
    bytes.assign(whole->begin(), whole->end());
    return ComponentRead::kRead;
  } catch (const std::bad_alloc&) {
    reason = tavix::platform::errorText(ENOMEM);
    return ComponentRead::kUnreadable;
  }
}

}  // namespace

}  // namespace tavix::net

FirmwareComponents LoadFirmwareComponents(const std::filesystem::path& folder, const FirmwareComponentTable& table) {
  FirmwareComponents components;
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].empty()) continue;
    FirmwareItem item;
    const std::filesystem::path path = folder / table[row];
    std::string reason;
    const auto read = tavix::net::ReadComponent(path, item.data, reason);
    if (read == tavix::net::ComponentRead::kAbsent) continue;
    if (read == tavix::net::ComponentRead::kUnreadable) {
      // A fresh result is returned, so the items and byte count read before this file are dropped.
      FirmwareComponents refused;
      refused.unreadable = tavix::net::UnreadableComponent{std::string(table[row]), path, std::move(reason)};
      return refused;
    }
    // For example, HTML.BIN in row 5 gets chunk type "5" and stream type 5.
    item.chunkType = std::to_string(row);
    item.streamType = static_cast<int>(row);
    components.totalBytes += item.data.size();
    components.items.push_back(std::move(item));
  }
  return components;
}
