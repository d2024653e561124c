#include "platform/picture_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace tavix::platform {
namespace {

// Every byte asked for is there, the block starts on a huge-page boundary, and sizes that cannot
// be had give no memory.
TEST(PictureMemory, GivesTheBytesAskedForOrNone) {
  struct Case {
    std::size_t bytes;
    bool given;
  };
  constexpr Case kCases[] = {{1, true}, {0x180000, true}, {(std::size_t{2} << 20) + 1, true}, {0, false},
                             {SIZE_MAX, false}, {SIZE_MAX - (std::size_t{2} << 20) + 1, false}};
  for (const auto& c : kCases) {
    PictureMemory memory(c.bytes);
    ASSERT_EQ(memory.data() != nullptr, c.given) << c.bytes;
    if (!c.given) {
      EXPECT_EQ(memory.size(), 0u) << c.bytes;
      continue;
    }
    EXPECT_EQ(memory.size(), c.bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory.data()) % (std::uintptr_t{2} << 20), 0u) << c.bytes;
    std::memset(memory.data(), 0x5A, c.bytes);
    EXPECT_EQ(memory.data()[c.bytes - 1], std::byte{0x5A}) << c.bytes;
  }
}

}  // namespace
}  // namespace tavix::platform
