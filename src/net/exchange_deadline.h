#pragma once

#include "net/socket_wait.h"
#include "platform/types.h"

class CBlockingSocket;

namespace tavix::net {

// The overall bound of one device exchange: connecting, sending and the whole reply
// must end within the send time-out plus the receive time-out, counted from the start.
// Each wait still ends after its own time-out; a device that keeps every single wait
// short (one byte now and then) meets the overall bound instead.
class ExchangeDeadline {
 public:
  ExchangeDeadline(WORD sendTimeout, WORD receiveTimeout);

  // When a wait of `timeoutSeconds` that starts now has to end.
  SocketDeadline forWait(int timeoutSeconds) const;

 private:
  SocketDeadline end_;
};

// Sends all `length` bytes, each pass waiting up to `timeoutSeconds` within the
// exchange's bound; throws CBlockingSocketException("Send timeout") when it is reached.
void writeWithin(CBlockingSocket& socket, const void* data, int length, int timeoutSeconds,
                 const ExchangeDeadline& deadline);

}  // namespace tavix::net
