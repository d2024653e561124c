/*
 * Turns a "/GetDvrHDD.cgi" body into its disk bitmap and flag, and lists the disks the bitmap
 * marks as present, with their names. A list index is mapped back to a disk number by building the
 * list again.
 */
#include "net/dvr_hdd_reply.h"

#include <cstdio>

namespace tavix::net {

std::optional<DvrHddReply> ParseDvrHddReply(std::string_view body) {
  if (body.size() < kDvrHddReplySize) return std::nullopt;
  DvrHddReply reply;
  // Only the first 33 bytes are used: bytes 0-31 fill the bitmap and byte 32 is the flag.
  for (std::size_t i = 0; i < reply.bitmap.size(); ++i) reply.bitmap[i] = static_cast<BYTE>(body[i]);
  reply.flag = static_cast<BYTE>(body[32]);
  return reply;
}

std::string HddName(int disk) {
  static constexpr const char* kFirst[] = {"MASTER1", "SLAVE1", "MASTER2", "SLAVE2"};
  if (disk >= 0 && disk < 4) return kFirst[disk];
  char text[16];
  std::snprintf(text, sizeof text, "EXT-%.2d", disk - 3);
  return text;
}

std::vector<HddEntry> HddList(const DvrHddReply& reply) {
  std::vector<HddEntry> list;
  for (int disk = 0; disk < 256; ++disk) {
    // For example, disk 10 is bit 2 of byte 1, and a first byte of 0x05 lists disks 0 and 2, as
    // "MASTER1" and "MASTER2", at indexes 0 and 1.
    if (reply.bitmap[static_cast<std::size_t>(disk / 8)] & (1u << (disk % 8))) {
      list.push_back({static_cast<BYTE>(disk), HddName(disk)});
    }
  }
  return list;
}

std::optional<BYTE> HddOfIndex(const DvrHddReply& reply, int index) {
  if (index < 0) return std::nullopt;
  auto list = HddList(reply);
  if (static_cast<std::size_t>(index) >= list.size()) return std::nullopt;
  return list[static_cast<std::size_t>(index)].disk;
}

}  // namespace tavix::net
