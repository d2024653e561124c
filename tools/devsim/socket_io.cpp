/*
 * Wraps blocking socket I/O for the simulator: full sends, paced sends in pieces, receives with a
 * timeout, and a wait that drains input until the peer closes or a deadline passes. EINTR is
 * retried throughout.
 */
#include "socket_io.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace tavix::devsim {

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE.
    ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A zero-byte send is treated as failure, so the loop cannot spin.
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool sendInPieces(int fd, std::string_view data, std::size_t pieceSize) {
  while (!data.empty()) {
    auto piece = data.substr(0, pieceSize);
    if (!sendAll(fd, piece)) return false;
    data.remove_prefix(piece.size());
    // The 5 ms pause separates the pieces so the client sees separate reads; there is no pause
    // after the last piece.
    if (!data.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

long receiveSome(int fd, char* buffer, std::size_t capacity, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  // Returns -1 both on timeout and on poll error; 0 means the peer closed.
  if (ready <= 0) return -1;
  ssize_t got;
  do {
    got = ::recv(fd, buffer, capacity, 0);
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<long>(got);
}

void holdUntilPeerCloses(int fd, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char sink[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    // Waits in slices of at most 200 ms so the deadline is checked often; whatever the peer sends
    // is discarded.
    long got = receiveSome(fd, sink, sizeof sink, static_cast<int>(std::min<long long>(left, 200)));
    if (got == 0) return;
    if (got < 0) {
      pollfd p{fd, POLLIN, 0};
      // After a timeout or error, a pending error or hangup ends the wait early; otherwise it
      // continues until the deadline.
      if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP))) return;
    }
  }
}

}  // namespace tavix::devsim
