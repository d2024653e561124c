#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"

namespace tavix::settings {

// An initialisation file read and changed the way the Windows private-profile calls do:
// section and key names match without regard to ASCII letter case, the first section
// and the first key of a name win, and every line this object does not change (other
// sections, other keys, comments, their order) is written back as it was read.
class IniFile {
 public:
  // The buffer the program reads text values into; a value keeps one character less.
  static constexpr std::size_t kTextBufferSize = 256;

  // Parses a file image. Any bytes are accepted; lines that are neither a section
  // header nor a key are kept and otherwise ignored.
  static IniFile parse(std::string_view text);

  // A profile holds a few kilobytes; reading stops at this bound, so a huge or endless
  // file cannot take the program's memory.
  static constexpr std::size_t kMaxFileSize = std::size_t{1} << 20;

  // What a loaded profile holds of its file: there was no file (a save creates it), the whole
  // file, or not the whole file, whose lines a save would lose: none of it (a file it could not
  // open or read, one that is not a regular file, one that changed while it was read) or only its
  // first kMaxFileSize bytes. A parsed image holds its whole text.
  enum class FileHeld { kNoFile, kWhole, kNotWhole };

  // A missing or unreadable file gives an empty profile, as the profile calls do; a
  // file beyond kMaxFileSize is read up to that size.
  static IniFile load(const std::filesystem::path& path);

  FileHeld fileHeld() const { return fileHeld_; }
  // Why the file is not held whole (errno; EFBIG for one beyond kMaxFileSize); 0 when it is.
  int loadError() const { return loadError_; }

  // Writes the image as platform::replaceFile does: where the links of `path` lead, through a
  // temporary file renamed over the file, so a failed write leaves the old file whole; done()
  // when the new file is in place and will outlast a power cut, else the system's reason. Two
  // saves write nothing and keep the file: one of a profile loaded from a file it did not hold
  // whole, whose unread lines would be lost (the load's reason), and one whose image is beyond
  // kMaxFileSize, which the next load would not read whole (EFBIG).
  tavix::platform::FileReplacement save(const std::filesystem::path& path) const;

  // The file image: one line per entry, each read line with its own line end, each added line
  // with the first line end of the parsed file (LF for a new file).
  std::string text() const;

  // The value of the key without surrounding blanks and without one pair of matching
  // surrounding quotes; nothing when the section or the key is missing.
  std::optional<std::string> find(std::string_view section, std::string_view key) const;

  // Like GetPrivateProfileString into a buffer of `bufferSize` characters: the value,
  // or `fallback` when the key is missing, cut to bufferSize - 1 characters.
  std::string getString(std::string_view section, std::string_view key, std::string_view fallback,
                        std::size_t bufferSize = kTextBufferSize) const;

  // Like GetPrivateProfileInt: `fallback` when the key is missing or its value empty;
  // otherwise an optional sign and the decimal digits up to the first other character
  // (none gives 0), taken modulo 2^32.
  std::int32_t getInt(std::string_view section, std::string_view key, std::int32_t fallback) const;

  // Like WritePrivateProfileString: replaces the value of the first key of that name,
  // or adds the key after the last line of the section, or adds the section at the end.
  // A value is kept to one line: it ends before its first CR or LF.
  void setString(std::string_view section, std::string_view key, std::string_view value);

 private:
  enum class LineKind { kOther, kSection, kKey };
  struct Line {
    std::string raw;
    LineKind kind = LineKind::kOther;
    std::string name;  // section or key name without surrounding blanks
    // The line end as read ("\n", "\r\n", or nothing at the end of the file); none for an added line,
    // which takes the file's first line end.
    std::optional<std::string> ending = std::nullopt;
  };

  // Index of the section header, or npos.
  std::size_t findSection(std::string_view section) const;
  // Index of the key line inside the section that starts at `header`, or npos.
  std::size_t findKey(std::size_t header, std::string_view key) const;
  // Index one past the section's last line.
  std::size_t sectionEnd(std::size_t header) const;

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  std::vector<Line> lines_;
  std::string newline_ = "\n";
  FileHeld fileHeld_ = FileHeld::kWhole;
  int loadError_ = 0;
};

}  // namespace tavix::settings
