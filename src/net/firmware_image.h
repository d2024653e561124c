#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/types.h"

namespace tavix::net {

// One piece of firmware as an upload sends it: a record of an image file or a file of a
// component folder, with the "Type" values the two transports name it by.
struct FirmwareItem {
  std::vector<BYTE> data;
  std::string chunkType;  // chunked transport: "KERNEL", "BOOT", "HTML", or a component's row index
  int streamType = 0;     // streaming transport
};

// The firmware image: records of a 32-bit little-endian header (payload length in bits
// 4-31, type in bits 0-3) and the payload, from offset 0 to the end of the file.
struct FirmwareImage {
  std::vector<FirmwareItem> records;
  std::uint64_t fileSize = 0;  // the whole file, headers included: the progress base
};

inline constexpr unsigned kFirmwareOpenFailed = 4047;
inline constexpr unsigned kFirmwareReadFailed = 4057;
inline constexpr std::size_t kFirmwareMaxRecords = 255;
inline constexpr std::uint64_t kFirmwareMaxPayload = 0x0FFFFFFF;
// The largest image the records can describe, so the largest the upload can carry.
inline constexpr std::uint64_t kFirmwareMaxImageBytes = kFirmwareMaxRecords * (4 + kFirmwareMaxPayload);

// Reads the records. Nothing for an empty image, a header or payload cut short by the
// end, more than 255 records, or a first record of an unknown type; a later unknown
// record takes the type values of the record before it.
std::optional<FirmwareImage> ParseFirmwareImage(std::span<const BYTE> file);

}  // namespace tavix::net

// The file read and parsed; on failure `messageId` is 4047 (cannot be opened) or 4057
// (also for a file larger than kFirmwareMaxImageBytes, refused before it is read), and
// `reason`, when given, says why (the system's text where the system refused).
std::optional<tavix::net::FirmwareImage> LoadFirmwareImage(const std::filesystem::path& file, unsigned& messageId,
                                                           std::string* reason = nullptr);
