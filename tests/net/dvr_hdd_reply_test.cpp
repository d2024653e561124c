/*
 * Tests the DVR disk reply: a 32-byte bitmap plus a flag byte. Present disks are listed in
 * ascending order with their names, and a list index is mapped back to its disk number.
 */
#include "net/dvr_hdd_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tavix::net::HddList;
using tavix::net::HddOfIndex;
using tavix::net::ParseDvrHddReply;

namespace {

// Disk d sets bit d % 8 of byte d / 8, and byte 32 holds the flag; disk 255 is bit 7 of byte 31.
std::string replyWith(std::initializer_list<int> disks, char flag = 0) {
  std::string body(33, '\0');
  for (int d : disks) body[static_cast<std::size_t>(d / 8)] |= static_cast<char>(1 << (d % 8));
  body[32] = flag;
  return body;
}

struct Case {
  const char* what;
  std::string body;
  std::vector<std::string> names;
  std::vector<int> disks;
};

TEST(DvrHddReply, ListsPresentDisksInAscendingOrder) {
  // Bits 0 and 2 are MASTER1 and MASTER2, and 1 and 3 are SLAVE1 and SLAVE2. From bit 4 on the
  // name is EXT numbered d - 3, so 255 gives EXT-252. Bytes past 33 are ignored.
  const Case cases[] = {
      {"bits 0 and 2", replyWith({2, 0}), {"MASTER1", "MASTER2"}, {0, 2}},
      {"bit 4", replyWith({4}), {"EXT-01"}, {4}},
      {"bit 255", replyWith({255}), {"EXT-252"}, {255}},
      {"flag set", replyWith({1, 3}, '\x01'), {"SLAVE1", "SLAVE2"}, {1, 3}},
      {"longer body", replyWith({0}) + std::string(1000, '\xFF'), {"MASTER1"}, {0}},
      {"none", replyWith({}), {}, {}},
  };
  for (const auto& c : cases) {
    auto reply = ParseDvrHddReply(c.body);
    ASSERT_TRUE(reply) << c.what;
    std::vector<std::string> names;
    std::vector<int> disks;
    for (const auto& e : HddList(*reply)) {
      names.push_back(e.name);
      disks.push_back(e.disk);
    }
    EXPECT_EQ(names, c.names) << c.what;
    EXPECT_EQ(disks, c.disks) << c.what;
  }
}

TEST(DvrHddReply, ShortReplyIsAFailure) {
  // Any reply under 33 bytes fails, even with every bit set.
  for (std::size_t size : {0u, 1u, 32u}) EXPECT_FALSE(ParseDvrHddReply(std::string(size, '\xFF'))) << size;
}

TEST(DvrHddReply, ListIndexNamesTheDiskNumber) {
  auto reply = ParseDvrHddReply(replyWith({0, 2}));
  ASSERT_TRUE(reply);
  EXPECT_EQ(HddOfIndex(*reply, 0), 0);
  EXPECT_EQ(HddOfIndex(*reply, 1), 2);
  EXPECT_FALSE(HddOfIndex(*reply, 2));
  EXPECT_FALSE(HddOfIndex(*reply, -1));
}

}  // namespace
