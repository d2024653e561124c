/*
 * Encodes address-book entries as fixed 400-byte records and reads and rewrites the whole file.
 * Load decodes records up to the first damaged one and copies a damaged or partial image aside
 * before returning it. Apply takes the lock beside the file, reloads, applies one add, edit or
 * delete to the fresh entries and rewrites the file. Save rewrites a given list under the same
 * lock. keptImage_ and keptAs_ carry over between loads, so one image is copied aside once.
 */
#include "login/ip_record_file.h"

#include <algorithm>
#include <cstring>

#include "platform/file_io.h"
#include "platform/kept_aside.h"
#include "platform/left_temporaries.h"
#include "platform/regular_file.h"
#include "platform/shared_file_lock.h"

using tavix::login::IPRecordBytes;
using tavix::login::kIPRecordSize;
using tavix::login::kIPRecordTextSize;

namespace {

// Each text field is a 4-byte check code plus 128 text bytes, 132 in all, so fields start 132
// apart and the port word at 396 ends the 400-byte record.
constexpr std::size_t kUserOffset = 0;
constexpr std::size_t kAddressOffset = 132;
constexpr std::size_t kCommentOffset = 264;
constexpr std::size_t kPortOffset = 396;

void putWord(IPRecordBytes& out, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

std::uint32_t getWord(std::span<const std::byte, kIPRecordSize> in, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::to_integer<std::uint32_t>(in[offset + i]) << (8 * i);
  return value;
}

// Check code, then the text field right after it.
void putField(IPRecordBytes& out, std::size_t offset, std::uint32_t code, const std::string& text) {
  putWord(out, offset, code);
  // A text of up to 128 bytes is copied whole (at 128, no terminator); a longer one is cut to 127,
  // and the record zeroed by EncodeIPRecord supplies the terminator.
  const std::size_t kept = text.size() <= kIPRecordTextSize ? text.size() : kIPRecordTextSize - 1;
  std::memcpy(out.data() + offset + 4, text.data(), kept);
}

std::optional<std::string> getField(std::span<const std::byte, kIPRecordSize> in, std::size_t offset,
                                    std::uint32_t code) {
  if (getWord(in, offset) != code) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(in.data() + offset + 4);
  // strnlen stops at the field end, so a full 128-byte text with no terminator still yields
  // exactly 128 characters.
  return std::string(text, strnlen(text, kIPRecordTextSize));
}

// The port text's value as the dialog's "%d" texts hold it: sign and digits, held to int.
std::int32_t portValue(const std::string& text) {
  // Digits are read up to the first non-digit and capped at 0x7FFFFFFF so the multiply cannot
  // overflow: "8080x" gives 8080, "" or "abc" gives 0, and "-5" gives -5.
  long long value = 0;
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min<long long>(value * 10 + (text[i] - '0'), 0x7FFFFFFF);
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

namespace tavix::login {

IPRecordBytes EncodeIPRecord(const IPRecordEntry& entry) {
  IPRecordBytes out{};
  putField(out, kUserOffset, kIPRecordUserCode, entry.user);
  putField(out, kAddressOffset, kIPRecordAddressCode, entry.address);
  putField(out, kCommentOffset, kIPRecordCommentCode, entry.comment);
  // A negative port is stored as its two's-complement word, and decoding keeps the low 16 bits, so
  // "-1" reads back as "65535".
  putWord(out, kPortOffset, static_cast<std::uint32_t>(portValue(entry.port)));
  return out;
}

std::optional<IPRecordEntry> DecodeIPRecord(std::span<const std::byte, kIPRecordSize> bytes) {
  auto user = getField(bytes, kUserOffset, kIPRecordUserCode);
  auto address = getField(bytes, kAddressOffset, kIPRecordAddressCode);
  auto comment = getField(bytes, kCommentOffset, kIPRecordCommentCode);
  if (!user || !address || !comment) return std::nullopt;
  // A stored 70000 reads back as "4464".
  const auto port = static_cast<std::uint16_t>(getWord(bytes, kPortOffset) & 0xFFFF);
  return IPRecordEntry{*user, *address, *comment, std::to_string(port)};
}

IPRecordLoad DecodeIPRecords(std::span<const std::byte> bytes) {
  IPRecordLoad load;
  // Only whole records are decoded: a 900-byte file gives two records, and the 100 leftover bytes
  // set partial.
  for (std::size_t at = 0; at + kIPRecordSize <= bytes.size(); at += kIPRecordSize) {
    auto entry = DecodeIPRecord(bytes.subspan(at).first<kIPRecordSize>());
    if (!entry) {
      load.damaged = true;
      break;
    }
    load.entries.push_back(std::move(*entry));
  }
  load.partial = bytes.size() % kIPRecordSize != 0;
  return load;
}

std::optional<IPRecordLoad> IPRecordFile::Load() {
  failure_ = {};
  std::optional<std::string> image;
  {
    tavix::platform::RegularFile file(path_);
    if (file.status() == tavix::platform::RegularFile::Open::kMissing) return IPRecordLoad{};
    if (file.isOpen()) image = file.readRest();
    // A read that failed says nothing of the book: it stays as it is, unread.
    if (!image) {
      failure_ = {IPRecordFailure::Kind::kUnreadable, file.error()};
      return std::nullopt;
    }
  }
  const auto bytes = std::as_bytes(std::span(image->data(), image->size()));
  IPRecordLoad load = DecodeIPRecords(bytes);
  if (!load.damaged && !load.partial) return load;
  // The same damaged bytes read again reuse the earlier copy instead of making another.
  if (*image != keptImage_) {
    const tavix::platform::KeptAside kept = tavix::platform::copyAside(path_, bytes);
    if (!kept) {
      failure_ = {IPRecordFailure::Kind::kNotKeptAside, kept.error};
      return std::nullopt;
    }
    keptImage_ = std::move(*image);
    keptAs_ = *kept;
  }
  // A damaged or partial load always reports where its image sits aside, whether it was copied now
  // or before.
  load.keptAs = keptAs_;
  return load;
}

namespace {

// The entry as the file gives it back: texts cut to their fields, the port to its low 16 bits.
IPRecordEntry asStored(const IPRecordEntry& entry) { return *DecodeIPRecord(EncodeIPRecord(entry)); }

// Where the edited or deleted entry is in `entries`: at its place in the book when it is still
// there, else the first entry equal to it; -1 when none is.
int findEntry(const std::vector<IPRecordEntry>& entries, int index, const IPRecordEntry& was) {
  // The book's own index counts only while the entry there still equals `was`; otherwise the first
  // equal entry is used.
  if (index >= 0 && static_cast<std::size_t>(index) < entries.size() && entries[static_cast<std::size_t>(index)] == was)
    return index;
  const auto found = std::find(entries.begin(), entries.end(), was);
  return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

// Writes the book under its lock: no other copy is in its save, so a new file beside the book is
// one a killed copy left.
tavix::platform::FileReplacement replaceLocked(const std::filesystem::path& path, std::span<const std::byte> bytes) {
  // Leftover temporaries are removed only under the lock, where none can belong to a save still
  // running.
  tavix::platform::removeLeftTemporaries(path);
  return tavix::platform::replaceFile(path, bytes);
}

std::vector<std::byte> encodeAll(const std::vector<IPRecordEntry>& entries) {
  std::vector<std::byte> bytes;
  bytes.reserve(entries.size() * kIPRecordSize);
  for (const auto& entry : entries) {
    const IPRecordBytes record = EncodeIPRecord(entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace

IPRecordSave IPRecordFile::Apply(const IPRecordChange& change) {
  using Kind = IPRecordChange::Kind;
  IPRecordSave save;
  // The lock spans both the reload and the write, so no other copy's save can land between them
  // and be overwritten.
  const tavix::platform::SharedFileLock lock = tavix::platform::SharedFileLock::beside(path_);
  if (!lock.held()) {
    save.written.error = lock.error();
    save.notLocked = lock.refusal();
    return save;
  }
  // Remembered so the save reports keptAs only when this reload made a new copy aside.
  const std::filesystem::path keptBefore = keptAs_;
  std::optional<IPRecordLoad> load = Load();
  if (!load) {
    save.failure = failure_;
    save.written.error = failure_.error;
    return save;
  }
  if (keptAs_ != keptBefore) save.keptAs = keptAs_;
  save.read = true;
  save.entries = std::move(load->entries);
  // An add goes at the end, so `at` starts as the current size.
  int at = static_cast<int>(save.entries.size());
  if (change.kind != Kind::kAdd) {
    at = findEntry(save.entries, change.index, change.was);
    if (at < 0) {
      save.gone = true;
      return save;
    }
  }
  // The change is made on a copy, so save.entries still holds the file's contents when the write
  // is kept.
  std::vector<IPRecordEntry> changed = save.entries;
  const auto place = changed.begin() + at;
  switch (change.kind) {
    case Kind::kAdd: changed.push_back(asStored(change.entry)); break;
    case Kind::kEdit: *place = asStored(change.entry); break;
    case Kind::kDelete: changed.erase(place); break;
  }
  save.written = replaceLocked(path_, encodeAll(changed));
  // Kept means nothing was written: entries stays as read and changed stays -1.
  if (save.written.outcome == tavix::platform::FileReplacement::Outcome::kKept) return save;
  save.entries = std::move(changed);
  if (change.kind != Kind::kDelete) save.changed = at;
  return save;
}

tavix::platform::FileReplacement IPRecordFile::Save(const std::vector<IPRecordEntry>& entries) const {
  const tavix::platform::SharedFileLock lock = tavix::platform::SharedFileLock::beside(path_);
  // Without the lock nothing is written, and the lock's error is passed back with kKept.
  if (!lock.held()) return {tavix::platform::FileReplacement::Outcome::kKept, lock.error()};
  return replaceLocked(path_, encodeAll(entries));
}

}  // namespace tavix::login
