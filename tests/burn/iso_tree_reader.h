#pragma once

// A reader of an ISO 9660 image's root folder written from the format alone, without libisofs: the
// names of the Rock Ridge tree (NM entries of the primary volume) and of the Joliet tree (the
// supplementary volume's UCS-2 names), each with its file's bytes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavix::burn::test {

using IsoFiles = std::map<std::string, std::vector<unsigned char>>;

struct IsoTrees {
  IsoFiles rockRidge;
  IsoFiles joliet;
};

namespace iso_detail {

constexpr std::size_t kSector = 2048;

inline std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The name a directory record gives in one tree, or nothing for "." and "..".
inline std::optional<std::string> RecordName(const unsigned char* record, bool joliet) {
  const std::size_t nameLength = record[32];
  const unsigned char* name = record + 33;
  if (nameLength == 1 && name[0] <= 1) return std::nullopt;
  std::string text;
  if (joliet) {
    for (std::size_t i = 0; i + 1 < nameLength; i += 2) AppendUtf8(text, (name[i] << 8) | name[i + 1]);
  } else {
    // Rock Ridge: the NM entries of the system use area, joined.
    std::size_t at = 33 + nameLength + (nameLength % 2 == 0 ? 1 : 0);
    while (at + 4 <= record[0]) {
      const std::size_t length = record[at + 2];
      if (length < 4 || at + length > record[0]) break;
      if (record[at] == 'N' && record[at + 1] == 'M' && length >= 5)
        text.append(reinterpret_cast<const char*>(record + at + 5), length - 5);
      at += length;
    }
  }
  if (const std::size_t version = text.rfind(";1"); version != std::string::npos && version + 2 == text.size())
    text.resize(version);
  return text;
}

inline IsoFiles ReadRoot(const std::vector<unsigned char>& image, const unsigned char* descriptor, bool joliet) {
  IsoFiles files;
  const unsigned char* root = descriptor + 156;
  const std::size_t start = std::size_t{Le32(root + 2)} * kSector;
  const std::size_t size = Le32(root + 10);
  if (start + size > image.size()) return files;
  std::size_t at = 0;
  while (at < size) {
    const unsigned char* record = image.data() + start + at;
    if (record[0] == 0) {
      at = (at / kSector + 1) * kSector;  // records do not cross sectors
      continue;
    }
    if (record[0] < 34 || at + record[0] > size) break;
    const bool directory = (record[25] & 2) != 0;
    if (const auto name = RecordName(record, joliet); name && !directory) {
      const std::size_t from = std::size_t{Le32(record + 2)} * kSector;
      const std::size_t length = Le32(record + 10);
      if (from + length <= image.size())
        files[*name].assign(image.begin() + static_cast<std::ptrdiff_t>(from),
                            image.begin() + static_cast<std::ptrdiff_t>(from + length));
    }
    at += record[0];
  }
  return files;
}

}  // namespace iso_detail

// Both trees of the newest volume descriptors at the start of the image, or nothing.
inline std::optional<IsoTrees> ReadIsoTrees(const std::vector<unsigned char>& image) {
  using namespace iso_detail;
  IsoTrees trees;
  bool primary = false;
  for (std::size_t sector = 16; sector < 64 && (sector + 1) * kSector <= image.size(); ++sector) {
    const unsigned char* d = image.data() + sector * kSector;
    if (d[0] == 255 || std::string(reinterpret_cast<const char*>(d + 1), 5) != "CD001") break;
    if (d[0] == 1) {
      trees.rockRidge = ReadRoot(image, d, false);
      primary = true;
    }
    // Joliet: a supplementary volume whose escape sequence names UCS-2 level 1, 2 or 3.
    if (d[0] == 2 && d[88] == '%' && d[89] == '/' && (d[90] == '@' || d[90] == 'C' || d[90] == 'E'))
      trees.joliet = ReadRoot(image, d, true);
  }
  if (!primary) return std::nullopt;
  return trees;
}

}  // namespace tavix::burn::test
