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
#include "platform/shared_file_lock.h"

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

// Why the file gave no book to work on.
struct IPRecordFailure {
  enum class Kind {
    kNone,
    kUnreadable,     // there, but it could not be opened or read (a folder, a pipe, denied, a read error)
    kNotKeptAside,   // read, with a damaged or partial record, but the copy aside failed
  };
  Kind kind = Kind::kNone;
  // The system's reason (errno, or platform::kNotRegularFileError) of the step that failed.
  int error = 0;
};

// One change the dialog made to its book, applied to the file as the file holds it then.
struct IPRecordChange {
  enum class Kind { kAdd, kEdit, kDelete };
  Kind kind = Kind::kAdd;
  // The entry edited or deleted: where it was in the book the change was made on, and what it held.
  int index = -1;
  IPRecordEntry was;
  // The new entry (add, edit).
  IPRecordEntry entry;
};

struct IPRecordSave {
  // kKept, with the reason, when nothing was written: the lock was not taken, the file could not be
  // read or kept aside, or the entry was gone.
  tavix::platform::FileReplacement written;
  // Why the lock was not taken (kind kNone when it was).
  tavix::platform::LockRefusal notLocked;
  // The entry edited or deleted is no longer in the file: the change was refused.
  bool gone = false;
  // The file was read under the lock: `entries` is what it holds now (with the change when it was
  // written) and `changed` the place of the added or edited entry there (-1 for none).
  bool read = false;
  std::vector<IPRecordEntry> entries;
  int changed = -1;
  // Where a damaged file was kept aside by this save (empty when it was not damaged or kept before).
  std::filesystem::path keptAs;
  IPRecordFailure failure;
};

// The address book's file in the program folder. Every save holds the lock beside it that every
// copy of the program takes, so copies on one folder lose nothing of each other's, and under it
// removes the new files a copy killed in its save left beside the book.
class IPRecordFile {
 public:
  explicit IPRecordFile(std::filesystem::path path) : path_(std::move(path)) {}

  // Reads the file without writing it: a missing one is an empty book, which the first save
  // makes; nothing when it is there but cannot be opened or read. A file with a damaged or a
  // partial record is first copied aside (platform::copyAside, once for each image this object
  // reads), so what follows the damage survives the next save; when that copy fails nothing is
  // returned either, so no save drops it. failure() then tells which.
  std::optional<IPRecordLoad> Load();
  const IPRecordFailure& failure() const { return failure_; }

  // Under the lock, reads the file again and applies only `change` to what it holds: an add
  // appends, an edit replaces that entry, a delete removes it. The entry is found where the book
  // had it, or else as the first entry equal to it; an edit or delete of an entry that is not
  // there writes nothing. The texts and the port are stored as the file holds them.
  IPRecordSave Apply(const IPRecordChange& change);

  // Rewrites the whole file with `entries`, under the lock, as platform::replaceFile does; when it
  // is kept, the old file stays as it was.
  tavix::platform::FileReplacement Save(const std::vector<IPRecordEntry>& entries) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  IPRecordFailure failure_;
  // The damaged image last kept aside, and where, so a reload of the same file keeps no second copy.
  std::string keptImage_;
  std::filesystem::path keptAs_;
};

}  // namespace tavix::login
