#pragma once

#include <cstddef>
#include <string_view>

namespace tavix::devsim {

// Blocking socket helpers with bounded waits; none raises SIGPIPE.
bool sendAll(int fd, std::string_view data);

// Sends `data` in pieces of `pieceSize` bytes with a short pause between them, so the
// peer sees them in separate receives.
bool sendInPieces(int fd, std::string_view data, std::size_t pieceSize);

// Receives up to `capacity` bytes, waiting at most `timeoutMs`; returns the count, 0 when
// the peer closed, -1 on error or time-out.
long receiveSome(int fd, char* buffer, std::size_t capacity, int timeoutMs);

// Holds the connection open, reading and dropping whatever arrives, until the peer
// closes it or `ms` pass.
void holdUntilPeerCloses(int fd, int ms);

}  // namespace tavix::devsim
