#pragma once

namespace tavix::devsim {

// Sends garbage that holds no end-of-picture marker, a few bytes every few
// milliseconds, until the peer leaves or `ms` have passed: bytes keep arriving but no
// frame can ever be taken from them.
void floodGarbage(int fd, int ms);

}  // namespace tavix::devsim
