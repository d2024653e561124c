#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace tavix::login {

// One address-book entry as the dialog keeps it; the port as decimal text.
struct IPRecordEntry {
  std::string user;
  std::string address;
  std::string comment;
  std::string port;

  bool operator==(const IPRecordEntry&) const = default;
};

// IPRecord.dat: 400-byte little-endian records, no header. Each of the three 128-byte
// texts follows its own check code; the port is the last 32-bit word.
inline constexpr std::size_t kIPRecordSize = 400;
inline constexpr std::size_t kIPRecordTextSize = 128;
inline constexpr std::uint32_t kIPRecordUserCode = 0x12121212;
inline constexpr std::uint32_t kIPRecordAddressCode = 0x4C4C4C4C;
inline constexpr std::uint32_t kIPRecordCommentCode = 0x8A8A8A8A;

using IPRecordBytes = std::array<std::byte, kIPRecordSize>;

// A text of up to 128 characters fills its field (128 leave no terminator); a longer
// one keeps its first 127. The port is the decimal value of the port text.
IPRecordBytes EncodeIPRecord(const IPRecordEntry& entry);

// Nothing when a check code is wrong; the port is the low 16 bits of the stored word.
std::optional<IPRecordEntry> DecodeIPRecord(std::span<const std::byte, kIPRecordSize> bytes);

struct IPRecordLoad {
  std::vector<IPRecordEntry> entries;
  // A record failed its check codes: loading stopped there.
  bool damaged = false;
  // The file ends in part of a record.
  bool partial = false;
  // Where the file was kept aside, whole, because the next save drops what was not loaded (empty
  // when it was loaded whole).
  std::filesystem::path keptAs;
};

// Every whole record up to the first damaged one; a trailing partial record is not loaded.
IPRecordLoad DecodeIPRecords(std::span<const std::byte> bytes);

// The address book's file in the program folder.
class IPRecordFile {
 public:
  explicit IPRecordFile(std::filesystem::path path) : path_(std::move(path)) {}

  // Reads the file without writing it: a missing one is an empty book, which the first save
  // makes; nothing when it is there but cannot be opened or read. A file with a damaged or a
  // partial record is first copied aside (platform::copyAside, once for each image this object
  // reads), so what follows the damage survives the next save; when that copy fails nothing is
  // returned either, so no save drops it.
  std::optional<IPRecordLoad> Load();

  // Rewrites the whole file with `entries` as platform::replaceFile does; when it is kept, the old
  // file stays as it was.
  tavix::platform::FileReplacement Save(const std::vector<IPRecordEntry>& entries) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  // The damaged image last kept aside, and where, so a reload of the same file keeps no second copy.
  std::string keptImage_;
  std::filesystem::path keptAs_;
};

}  // namespace tavix::login
