#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <system_error>

#include "net/firmware_components.h"
#include "net/firmware_image.h"

using tavix::net::FirmwareComponentTableOf;
using tavix::net::FirmwareComponents;
using tavix::net::kFirmwareMaxRecords;
using tavix::net::ParseFirmwareImage;

namespace {

// A folder of its own for the component files, in memory where the system offers it.
struct Folder {
  Folder() {
    std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    name += "/tavix-firmware-fuzz-XXXXXX";
    path = mkdtemp(name.data());
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

// Feeds arbitrary bytes to the firmware readers: as an image file of records, and cut
// into the component files of a recorder's folder (the first byte picks how many).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  const std::span<const BYTE> file(data, size);
  if (const auto image = ParseFirmwareImage(file)) {
    std::uint64_t carried = 0;
    for (const auto& record : image->records) carried += 4 + record.data.size();
    if (carried != size || image->records.size() > kFirmwareMaxRecords || image->fileSize != size) __builtin_trap();
  }
  if (size == 0) return 0;

  const FirmwareComponentTable& table = *FirmwareComponentTableOf("K41R");
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path, ignored)) {
    std::filesystem::remove(entry.path(), ignored);
  }
  const std::size_t files = 1 + data[0] % table.size();
  const std::size_t piece = (size - 1) / files;
  std::uint64_t written = 0;
  for (std::size_t i = 0; i < files && !table[i].empty(); ++i) {
    const std::size_t length = i + 1 == files ? size - 1 - i * piece : piece;
    std::ofstream(folder.path / std::string(table[i]), std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1 + i * piece), static_cast<std::streamsize>(length));
    written += length;
  }
  const FirmwareComponents components = LoadFirmwareComponents(folder.path, table);
  if (components.totalBytes > written) __builtin_trap();
  return 0;
}
