/*
 * Bounds each socket wait of a device exchange by its own time-out and by one end that is fixed
 * when the deadline is constructed.
 */
#include "net/exchange_deadline.h"

#include <algorithm>

#include "net/blocking_socket.h"

namespace tavix::net {

ExchangeDeadline::ExchangeDeadline(WORD sendTimeout, WORD receiveTimeout)
    : end_(deadlineAfterSeconds(int{sendTimeout} + int{receiveTimeout})) {}

SocketDeadline ExchangeDeadline::forWait(int timeoutSeconds) const {
  // If 5 s of the exchange remain, a 15 s wait ends after 5 s.
  return std::min(deadlineAfterSeconds(timeoutSeconds), end_);
}

void writeWithin(CBlockingSocket& socket, const void* data, int length, int timeoutSeconds,
                 const ExchangeDeadline& deadline) {
  const auto* bytes = static_cast<const BYTE*>(data);
  int done = 0;
  while (done < length) done += socket.Send(bytes + done, length - done, deadline.forWait(timeoutSeconds));
}

}  // namespace tavix::net
