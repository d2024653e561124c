#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace tavix::net {

// The body of "/GetDvrHDD.cgi": a bitmap of 256 disks (bit d mod 8 of byte d / 8) and
// one flag byte kept with it.
struct DvrHddReply {
  std::array<BYTE, 32> bitmap{};
  BYTE flag = 0;
};

inline constexpr std::size_t kDvrHddReplySize = 33;
// The most a reply is read into; longer bodies are cut here.
inline constexpr DWORD kDvrHddReplyCapacity = 1024;

// Nothing when the body is shorter than the 33 bytes it must fill.
std::optional<DvrHddReply> ParseDvrHddReply(std::string_view body);

// "MASTER1", "SLAVE1", "MASTER2", "SLAVE2", then "EXT-01" for disk 4 up to "EXT-252".
std::string HddName(int disk);

struct HddEntry {
  BYTE disk = 0;
  std::string name;
};

// The present disks in ascending number; an entry's position is the disk's list index,
// the number the record list and the backup page pass between them.
std::vector<HddEntry> HddList(const DvrHddReply& reply);

// The disk number at list index `index`, or nothing when the list is shorter.
std::optional<BYTE> HddOfIndex(const DvrHddReply& reply, int index);

}  // namespace tavix::net
