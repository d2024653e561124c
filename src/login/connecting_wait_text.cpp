/*
 * Produces the connecting text with a point count that one process-wide atomic advances from 1 to
 * 11, then wraps back to 1.
 */
#include "login/connecting_wait_text.h"

#include <atomic>

#include "res/string_table.h"

namespace {

constexpr int kMaxPoints = 11;
constexpr unsigned kConnectingText = 3029;

std::atomic<int> g_connectingPoints{0};

}  // namespace

namespace tavix::login {

std::string ConnectingWaitText(int points) {
  return std::string(tavix::res::LoadStringText(kConnectingText)) + std::string(static_cast<std::size_t>(points), '.');
}

std::string NextConnectingWaitText() {
  int points = g_connectingPoints.load();
  int next = 0;
  // The compare-exchange loop gives concurrent callers distinct steps: 11 is followed by 1, any
  // other value by one more.
  do {
    next = points >= kMaxPoints ? 1 : points + 1;
  } while (!g_connectingPoints.compare_exchange_weak(points, next));
  return ConnectingWaitText(next);
}

}  // namespace tavix::login
