#pragma once

#include "platform/sync.h"
#include "platform/types.h"

// The 96-byte image a recorder prepares when a recording begins: the device address,
// the state byte (255 until prepared), the first frame's capture time and the format
// magic of the stream.
struct StreamHeaderImage {
  BYTE bAddress[4] = {};
  BYTE bState = 255;
  BYTE bReserved5[3] = {};
  SYSTEMTIME stCaptureTime;
  DWORD dwFormatMagic = 0;
  BYTE bReserved28[68] = {};
};
static_assert(sizeof(StreamHeaderImage) == 96);

constexpr BYTE STREAM_HEADER_NOT_PREPARED = 255;

namespace tavix::stream {

// A recorder that stops without a frame in hand must still end up holding its ring
// lock before it clears its recording flag, so the hand-over never leaves it a frame
// (and the lock) that nobody takes. Returns 0 when a frame was passed on with the lock
// and 1 when the lock was free; the caller holds the lock in both cases. Anything else:
// the session ended and the caller holds nothing.
inline int TakeRingLockForStop(const HANDLE& frameReady, const HANDLE& ringLock, const HANDLE& endEvent) {
  const HANDLE objects[] = {frameReady, ringLock, endEvent};
  return tavix::platform::waitAny(objects, tavix::platform::kInfinite);
}

}  // namespace tavix::stream
