#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavix::platform {

// Writes every byte at the descriptor's position, going on after short and interrupted
// writes; false when a write fails or writes nothing.
bool writeAll(int fd, std::span<const std::byte> bytes);
inline bool writeAll(int fd, std::string_view bytes) { return writeAll(fd, std::as_bytes(std::span(bytes))); }

// The positioned write writeAllAt makes: the system's own unless a caller hands it another.
using PositionedWrite = ssize_t (*)(int fd, const void* bytes, std::size_t size, off_t offset);

// The same at `offset` with `write`; the descriptor's position does not move.
bool writeAllAt(int fd, std::span<const std::byte> bytes, off_t offset, PositionedWrite write = &::pwrite);
inline bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
  return writeAllAt(fd, std::as_bytes(std::span(bytes)), offset);
}

// A chain of more symbolic links than this is taken for a loop, as the kernel takes it.
inline constexpr int kMostLinks = 40;

// The file a chain of at most kMostLinks symbolic links starting at `path` ends at (`path` itself
// when it is no link), whether that file exists or not; nothing for a loop, a longer chain or a
// link that cannot be read.
std::optional<std::filesystem::path> fileBehindLinks(std::filesystem::path path);

// 0 when `file`, taken as it is (not through a link), is a regular file or is not there at all;
// otherwise why nothing may be written over it or moved from it: notRegularFileError's reason, or
// that of a look at it that failed.
int notRegularReason(const std::filesystem::path& file);

// 0 when the process may write `file` (behind its links) or it is not there; otherwise the reason
// it may not (EACCES, or that of a look at it that failed). A rename in a folder the process may
// write would take such a file from its owner.
int notWritableReason(const std::filesystem::path& file);

// What replaceFile did, and the system's reason (errno) when a step failed.
struct FileReplacement {
  enum class Outcome {
    kKept,              // nothing was replaced: the file is as it was
    kReplaced,          // the new file is in place and on the disk
    kReplacedUnsynced,  // the new file is in place, but a power cut may still bring back the old one
  };
  Outcome outcome = Outcome::kKept;
  int error = 0;

  // The save is done: the new bytes are in the file and will outlast a power cut.
  bool done() const { return outcome == Outcome::kReplaced; }
};

// What the name of the new file replaceFile makes beside the file named `fileName` starts with;
// six random letters or digits follow. It is hidden and carries the program's mark, a name no user
// gives a file, so a file a killed save left is told from the user's own files beside it.
std::string newFileNamePrefix(std::string_view fileName);

// Replaces the file at `path` with `bytes`, the one write of every settings file. Where `path` is
// a symbolic link, or a chain of at most kMostLinks, the file the chain ends at is replaced (made
// when it is missing) and the links stay links. The bytes go to a new file in that file's folder,
// reach the disk, are renamed over it, and the rename reaches the disk with the folder, so a power
// cut brings back the new file, never half of one nor the old one. The file keeps the permissions
// of the one it replaces, and its group where the process may give it that group (a member of the
// group may; anyone else's file takes the process's own group); a new file gets 0644. kKept when
// nothing was replaced (a longer chain or a loop, a link that cannot be read, something there that
// is not a regular file, also one put there while the new file was written, a file the process may
// not write (EACCES), a new file that cannot be made or written);
// kReplacedUnsynced when the rename was done but the folder could not be synced.
FileReplacement replaceFile(const std::filesystem::path& path, std::span<const std::byte> bytes);
inline FileReplacement replaceFile(const std::filesystem::path& path, std::string_view bytes) {
  return replaceFile(path, std::as_bytes(std::span(bytes)));
}

// The steps of replaceFile that a test cannot make fail on a real file system, where root may
// make a file in any folder and most file systems sync a folder without fault.
// kRename comes after the new file is written, just before it is renamed over the old one.
enum class ReplaceStep { kMakeNewFile, kRename, kSyncFolder };
// Asked before such a step with the folder it works in: an errno makes the step fail with it, 0
// lets it run.
using ReplaceStepFault = std::function<int(ReplaceStep step, const std::filesystem::path& folder)>;
// Tests install one; an empty one, the program's, fails nothing.
void setReplaceStepFault(ReplaceStepFault fault);

}  // namespace tavix::platform
