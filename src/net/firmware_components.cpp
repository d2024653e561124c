#include "net/firmware_components.h"

#include <string>

#include "platform/file_io.h"

using tavix::net::FirmwareComponents;
using tavix::net::FirmwareItem;

namespace tavix::net {

namespace {

constexpr FirmwareComponentTable tableWithKernel(std::string_view kernel) {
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
    if (model.productId == productId) return &model.table;
  }
  return nullptr;
}

}  // namespace tavix::net

FirmwareComponents LoadFirmwareComponents(const std::filesystem::path& folder, const FirmwareComponentTable& table) {
  FirmwareComponents components;
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row].empty()) continue;
    FirmwareItem item;
    if (tavix::platform::readWholeFile(folder / table[row], item.data) != tavix::platform::FileRead::kRead) continue;
    item.chunkType = std::to_string(row);
    item.streamType = static_cast<int>(row);
    components.totalBytes += item.data.size();
    components.items.push_back(std::move(item));
  }
  return components;
}
