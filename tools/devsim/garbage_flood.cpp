#include "garbage_flood.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "socket_io.h"

namespace tavix::devsim {
namespace {

// No 0xFF byte, so no marker can form across pieces either.
constexpr std::string_view kPiece{"GARBAGE\x13\x37\x00\xFE\x7F\x80\xD8\xD9\x55", 16};
constexpr auto kPause = std::chrono::milliseconds(5);

}  // namespace

void floodGarbage(int fd, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until && sendAll(fd, kPiece)) std::this_thread::sleep_for(kPause);
}

}  // namespace tavix::devsim
