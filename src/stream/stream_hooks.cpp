/*
 * Holds the single StreamHooks object, built on first call and shared by every caller.
 */
#include "stream/stream_hooks.h"

namespace tavix::stream {

StreamHooks& streamHooks() {
  static StreamHooks hooks;
  return hooks;
}

}  // namespace tavix::stream
