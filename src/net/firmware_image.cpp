/*
 * Splits a firmware image file into typed records and loads it from disk, giving a message id and
 * a reason for each failure. Loading opens the file as a regular file, checks its size against the
 * largest image the records can describe, reads exactly that many bytes, and then passes them to
 * the parser.
 */
#include "net/firmware_image.h"

#include <cerrno>
#include <new>

#include "platform/error_text.h"
#include "platform/regular_file.h"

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

// Maps a header's type to the chunked "Type" and the streaming type; header type 1, for example,
// becomes "KERNEL" with stream type 0.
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
    // This check runs before each record. Fewer than 4 remaining bytes cannot hold a header, and
    // once 255 records are parsed, any further byte fails the whole image.
    if (file.size() - offset < 4 || image.records.size() == kFirmwareMaxRecords) return std::nullopt;
    // The top byte is widened to 32 bits before it is shifted, so a value of 0x80 or more does not
    // land in an int's sign bit.
    const std::uint32_t header = file[offset] | file[offset + 1] << 8 | file[offset + 2] << 16 |
                                 static_cast<std::uint32_t>(file[offset + 3]) << 24;
    offset += 4;
    // For example, header bytes 51 00 00 00 give 0x51, which is type 1 with a 5-byte payload.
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

std::optional<FirmwareImage> LoadFirmwareImage(const std::filesystem::path& file, unsigned& messageId,
                                               std::string* reason) {
  // Every failure path sets both outputs through this lambda and returns an empty result.
  const auto fail = [&](unsigned id, std::string why) {
    messageId = id;
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  // A device or a pipe would never end, and a file beyond the bound could not be sent anyway.
  tavix::platform::RegularFile in(file);
  if (in.status() == tavix::platform::RegularFile::Open::kMissing ||
      in.status() == tavix::platform::RegularFile::Open::kFailed) {
    return fail(kFirmwareOpenFailed, tavix::platform::errorText(in.error()));
  }
  // Any other status that leaves the file closed is refused here as not a regular file.
  if (!in.isOpen()) return fail(kFirmwareReadFailed, "not a regular file");
  const std::uint64_t size = in.size();
  // The bound works out to 255 × (4 + 0x0FFFFFFF) = 68,451,042,045 bytes.
  if (size > kFirmwareMaxImageBytes) return fail(kFirmwareReadFailed, "larger than any firmware image");
  std::optional<FirmwareImage> image;
  try {
    // Only the size taken at the open is read, so a file that grows meanwhile cannot pass the bound.
    std::vector<BYTE> bytes(static_cast<std::size_t>(size));
    if (!in.readExactly(bytes.data(), bytes.size()))
      return fail(kFirmwareReadFailed, in.error() != 0 ? tavix::platform::errorText(in.error()) : "the file ended early");
    image = ParseFirmwareImage(bytes);
  } catch (const std::bad_alloc&) {
    return fail(kFirmwareReadFailed, tavix::platform::errorText(ENOMEM));
  }
  if (!image) return fail(kFirmwareReadFailed, "not a firmware image");
  return image;
}
