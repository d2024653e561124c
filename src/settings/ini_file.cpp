/*
 * Keeps an INI file as a list of lines, each with its original text, its line end and, for section
 * headers and keys, a trimmed name, so a save writes every untouched line back as it was read.
 * load reads the file and hands it to parse, which classifies the lines. find, getString and
 * getInt look up a key by case-insensitive section and key names; setString edits or adds a line;
 * text and save rebuild the file and write it. A file that was read only in part is marked, and
 * save then leaves it alone.
 */
#include "settings/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>

#include "platform/file_io.h"
#include "platform/regular_file.h"

namespace tavix::settings {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// The folding covers A-Z only, so section and key names compare case-insensitively for ASCII
// letters alone.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string_view stripQuotes(std::string_view v) {
  // Strips one pair of matching quotes, single or double; a lone quote or a mismatched pair stays.
  const bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
  return quoted ? v.substr(1, v.size() - 2) : v;
}

}  // namespace

IniFile IniFile::parse(std::string_view text) {
  IniFile ini;
  bool firstEnding = true;
  while (!text.empty()) {
    const auto lf = text.find('\n');
    std::string_view raw = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    const bool crlf = !raw.empty() && raw.back() == '\r';
    const std::size_t withEnding = raw.size();
    // All of them, so a rewritten file reads back the same values.
    while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // The first line that ends in '\n' sets the newline used for added lines; a file with no '\n'
    // keeps the default.
    if (lf != std::string_view::npos && firstEnding) {
      ini.newline_ = crlf ? "\r\n" : "\n";
      firstEnding = false;
    }

    Line line{std::string(raw), LineKind::kOther, {}};
    // The ending keeps the stripped carriage returns before the '\n': "a=1\r\r\n" gives raw "a=1"
    // and ending "\r\r\n".
    line.ending = std::string(withEnding - raw.size(), '\r') + (lf == std::string_view::npos ? "" : "\n");
    const std::string_view body = trim(raw);
    if (!body.empty() && body.front() == '[') {
      const auto close = body.find(']');
      line.kind = LineKind::kSection;
      // The name is whatever lies between '[' and the first ']', trimmed; without a ']' it runs to
      // the end of the line.
      line.name = trim(body.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (!body.empty() && body.front() != ';') {
      const auto eq = body.find('=');
      // A line that is neither a section nor a ';' comment and has no '=' stays kOther and is
      // never found as a key.
      if (eq != std::string_view::npos) {
        line.kind = LineKind::kKey;
        line.name = trim(body.substr(0, eq));
      }
    }
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

IniFile IniFile::load(const std::filesystem::path& path) {
  tavix::platform::RegularFile file(path);
  IniFile ini;
  if (file.status() == tavix::platform::RegularFile::Open::kMissing) {
    ini.fileHeld_ = FileHeld::kNoFile;
    return ini;
  }
  // One byte past the bound tells a file that ends at it from a longer one.
  std::optional<std::string> image = file.readRest(kMaxFileSize + 1);
  int error = file.error();
  if (image) {
    // A read longer than kMaxFileSize is cut to that size and parsed, so its values can still be
    // read, but the object is then marked not whole with EFBIG.
    const bool whole = image->size() <= kMaxFileSize;
    image->resize(std::min(image->size(), kMaxFileSize));
    ini = parse(*image);
    if (whole) return ini;
    error = EFBIG;
  }
  ini.fileHeld_ = FileHeld::kNotWhole;
  // A failed read that leaves no error code still records EIO, so loadError_ is never 0 after an
  // incomplete load.
  ini.loadError_ = error != 0 ? error : EIO;
  return ini;
}

std::string IniFile::text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    out += line.raw;
    // A read line keeps its own line end; a last line read without one stays without it, unless lines
    // were added after it.
    const bool ended = line.ending && (line.ending->ends_with('\n') || i + 1 == lines_.size());
    // A line with no recorded ending, such as any line setString adds, gets newline_.
    out += ended ? *line.ending : newline_;
  }
  return out;
}

tavix::platform::FileReplacement IniFile::save(const std::filesystem::path& path) const {
  using Kept = tavix::platform::FileReplacement;
  // Writing back a partly read file would drop the part that was never read, so the load's error
  // is returned and the file is kept.
  if (fileHeld_ == FileHeld::kNotWhole) return Kept{Kept::Outcome::kKept, loadError_};
  const std::string image = text();
  // Uses the same bound as load, so a saved file can be read back whole.
  if (image.size() > kMaxFileSize) return Kept{Kept::Outcome::kKept, EFBIG};
  return tavix::platform::replaceFile(path, image);
}

std::size_t IniFile::findSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == LineKind::kSection && sameName(lines_[i].name, section)) return i;
  return npos;
}

std::size_t IniFile::sectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != LineKind::kSection) ++i;
  return i;
}

std::size_t IniFile::findKey(std::size_t header, std::string_view key) const {
  const std::size_t end = sectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (lines_[i].kind == LineKind::kKey && sameName(lines_[i].name, key)) return i;
  return npos;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
  const std::size_t header = findSection(section);
  if (header == npos) return std::nullopt;
  const std::size_t at = findKey(header, key);
  if (at == npos) return std::nullopt;
  const std::string_view raw = lines_[at].raw;
  // The value is everything after the first '=', trimmed and then unquoted: `name = "a b" ` gives
  // a b.
  return std::string(stripQuotes(trim(raw.substr(raw.find('=') + 1))));
}

std::string IniFile::getString(std::string_view section, std::string_view key, std::string_view fallback,
                               std::size_t bufferSize) const {
  std::string value = find(section, key).value_or(std::string(fallback));
  // bufferSize counts a terminator: 4 keeps at most 3 characters and 0 gives an empty string; a
  // fallback is cut the same way.
  const std::size_t keep = bufferSize == 0 ? 0 : bufferSize - 1;
  if (value.size() > keep) value.resize(keep);
  return value;
}

std::int32_t IniFile::getInt(std::string_view section, std::string_view key, std::int32_t fallback) const {
  const auto value = find(section, key);
  // An empty value falls back, but text with no leading digits, such as "abc", gives 0.
  if (!value || value->empty()) return fallback;
  std::string_view digits = *value;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint32_t n = 0;
  for (const char c : digits) {
    // Parsing stops at the first non-digit: "12ab" gives 12.
    if (c < '0' || c > '9') break;
    // The sum wraps modulo 2^32, and so does the negation: "-5" becomes 4294967291, which casts
    // back to -5.
    n = n * 10u + static_cast<std::uint32_t>(c - '0');
  }
  if (negative) n = 0u - n;
  return static_cast<std::int32_t>(n);
}

void IniFile::setString(std::string_view section, std::string_view key, std::string_view value) {
  // Cutting at the first CR or LF keeps the value on one line, so it cannot add lines to the file.
  value = value.substr(0, value.find_first_of("\r\n"));
  const std::size_t header = findSection(section);
  if (header == npos) {
    // A blank line separates the new section from a non-blank last line.
    if (!lines_.empty() && !trim(lines_.back().raw).empty()) lines_.push_back(Line{});
    lines_.push_back(Line{"[" + std::string(section) + "]", LineKind::kSection, std::string(section)});
    lines_.push_back(Line{std::string(key) + "=" + std::string(value), LineKind::kKey, std::string(key)});
    return;
  }
  const std::size_t at = findKey(header, key);
  if (at != npos) {
    // Rebuilds the line from the stored key name, so indentation and spacing around '=' in the old
    // line are not kept.
    lines_[at].raw = lines_[at].name + "=" + std::string(value);
    return;
  }
  // After the section's last non-blank line, so blank lines before the next section stay.
  std::size_t insertAt = header + 1;
  const std::size_t end = sectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (!trim(lines_[i].raw).empty()) insertAt = i + 1;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                Line{std::string(key) + "=" + std::string(value), LineKind::kKey, std::string(key)});
}

}  // namespace tavix::settings
