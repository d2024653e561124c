#include "stream/stream_hooks.h"

StreamHooks& streamHooks() {
  static StreamHooks hooks;
  return hooks;
}
