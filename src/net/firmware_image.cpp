#include "net/firmware_image.h"

#include <fstream>
#include <new>
#include <system_error>

using tavix::net::FirmwareImage;
using tavix::net::kFirmwareMaxImageBytes;
using tavix::net::kFirmwareOpenFailed;
using tavix::net::kFirmwareReadFailed;
using tavix::net::ParseFirmwareImage;

namespace tavix::net {

namespace {

struct RecordType {
  BYTE type;
  const char* chunkType;
  int streamType;
};

constexpr RecordType kRecordTypes[] = {{1, "KERNEL", 0}, {0, "BOOT", 1}, {4, "HTML", 2}};

const RecordType* recordTypeOf(BYTE type) {
  for (const auto& row : kRecordTypes) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<FirmwareImage> ParseFirmwareImage(std::span<const BYTE> file) {
  FirmwareImage image;
  image.fileSize = file.size();
  std::size_t offset = 0;
  while (offset < file.size()) {
    if (file.size() - offset < 4 || image.records.size() == kFirmwareMaxRecords) return std::nullopt;
    const std::uint32_t header = file[offset] | file[offset + 1] << 8 | file[offset + 2] << 16 |
                                 static_cast<std::uint32_t>(file[offset + 3]) << 24;
    offset += 4;
    const std::size_t length = header >> 4;
    if (file.size() - offset < length) return std::nullopt;
    FirmwareItem item;
    if (const RecordType* known = recordTypeOf(static_cast<BYTE>(header & 0xF))) {
      item.chunkType = known->chunkType;
      item.streamType = known->streamType;
    } else if (image.records.empty()) {
      return std::nullopt;
    } else {
      item.chunkType = image.records.back().chunkType;
      item.streamType = image.records.back().streamType;
    }
    item.data.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                     file.begin() + static_cast<std::ptrdiff_t>(offset + length));
    offset += length;
    image.records.push_back(std::move(item));
  }
  if (image.records.empty()) return std::nullopt;
  return image;
}

}  // namespace tavix::net

std::optional<FirmwareImage> LoadFirmwareImage(const std::filesystem::path& file, unsigned& messageId) {
  // Checked before the file is opened or read: a device or a pipe would never end, and a
  // file beyond the bound could not be sent anyway.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (!std::filesystem::exists(status)) {
    messageId = kFirmwareOpenFailed;
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(file, error) : 0;
  if (!std::filesystem::is_regular_file(status) || error || size > kFirmwareMaxImageBytes) {
    messageId = kFirmwareReadFailed;
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    messageId = kFirmwareOpenFailed;
    return std::nullopt;
  }
  std::optional<FirmwareImage> image;
  try {
    // Only the size taken above is read, so a file that grows meanwhile cannot pass the bound.
    std::vector<BYTE> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) == size) image = ParseFirmwareImage(bytes);
  } catch (const std::bad_alloc&) {
    image.reset();
  }
  if (!image) messageId = kFirmwareReadFailed;
  return image;
}
